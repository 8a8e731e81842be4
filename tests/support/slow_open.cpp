// Loaded into the program (LD_PRELOAD) by a test: every file it creates
// under a partial name (NAME.part) takes 0.4 s to open, as on a slow network
// home folder, so that another program in the same folder can overtake it
// between choosing a name and making the file.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstring>

namespace {
using OpenFunction = int (*)(const char*, int, ...);

bool partial_name(const char* path) {
    const std::size_t length = std::strlen(path);
    return length >= 5 && std::strcmp(path + length - 5, ".part") == 0;
}

int slow_open(const char* symbol, const char* path, int flags, mode_t mode) {
    static const auto next_open = reinterpret_cast<OpenFunction>(::dlsym(RTLD_NEXT, symbol));
    if ((flags & O_CREAT) != 0 && partial_name(path)) ::usleep(400'000);
    return next_open(path, flags, mode);
}

mode_t mode_of(int flags, va_list arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}
}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_of(flags, arguments);
    va_end(arguments);
    return slow_open("open", path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_of(flags, arguments);
    va_end(arguments);
    return slow_open("open64", path, flags, mode);
}
