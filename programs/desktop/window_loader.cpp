#include "window_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/data_files.h"
#include "window_module.h"

#ifndef ONDULOR_INSTALL_MODULE_SUBDIR
#define ONDULOR_INSTALL_MODULE_SUBDIR "lib/ondulor"
#endif

namespace ondulor {

namespace fs = std::filesystem;

namespace {

// The module is looked for only beside the program (lib/ of the build tree)
// and in its installation, by full path: never through the library search
// path or the working directory, so nothing outside can choose the code.
std::optional<fs::path> find_window_module() {
    const auto program = program_directory();
    if (!program) return std::nullopt;
    const fs::path& dir = *program;
    std::error_code error;
    for (const fs::path& candidate : {dir / "lib" / window_module_name,
                                      dir.parent_path() / ONDULOR_INSTALL_MODULE_SUBDIR / window_module_name}) {
        if (fs::is_regular_file(candidate, error)) return candidate;
    }
    return std::nullopt;
}

// Loads the module; it is never unloaded, as the window's code and SDL's own
// threads and exit handlers live in it until the program ends.
OpenWindowFunction load_open_window(std::string& error) {
    const auto path = find_window_module();
    if (!path) {
        error = std::string("the window module ") + window_module_name + " is not installed";
        return nullptr;
    }
    void* module = ::dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        error = std::string("cannot load the window module: ") + ::dlerror();
        return nullptr;
    }
    const auto open = reinterpret_cast<OpenWindowFunction>(::dlsym(module, open_window_symbol));
    if (!open) error = path->string() + " has no " + open_window_symbol;
    return open;
}

}  // namespace

std::unique_ptr<KeySource> open_window_module(Raster& raster, Console& console, std::string& error) {
    const OpenWindowFunction open = load_open_window(error);
    if (!open) return nullptr;
    return std::unique_ptr<KeySource>(open(&raster, &console, &error));
}

}  // namespace ondulor
