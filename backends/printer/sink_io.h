#pragma once
// What the printer sinks share: a byte to a descriptor, a rename that never
// replaces, the words of an errno.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace ondulor::printer_io {
// How often a wait looks again (and keeps the window alive).
inline constexpr int wait_slice_ms = 50;

inline std::string error_text(int error) { return std::error_code(error, std::generic_category()).message(); }

using Clock = std::chrono::steady_clock;

// One byte to a file descriptor; false when it was not written, errno says why.
inline bool write_byte(int fd, std::uint8_t byte) {
    for (;;) {
        const ssize_t n = ::write(fd, &byte, 1);
        if (n == 1) return true;
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        return false;
    }
}

// Renames without ever replacing a file of the new name; false with errno
// EEXIST when there is one. A file system that cannot promise that gets a
// hard link and an unlink, which promise the same.
inline bool rename_new(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE  // a C library without renameat2 (the browser build's) takes the link at once
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}
}  // namespace ondulor::printer_io
