// The window module's one entry (window_module.h); everything else in the
// module stays hidden inside it.
#include "window_module.h"

#include <exception>
#include <string>
#include <type_traits>

#include "sdl/sdl_window.h"

extern "C" __attribute__((visibility("default"))) ondulor::KeySource* ondulor_open_window(
    ondulor::Raster* raster, ondulor::Console* console, std::string* error) {
    // The program and the module each have their own C++ runtime, so nothing
    // may be thrown across this entry: a failure becomes the reason instead.
    try {
        return ondulor::SdlWindow::open(*raster, *console, *error).release();
    } catch (const std::exception& e) {
        *error = std::string("the window could not open: ") + e.what();
    } catch (...) {
        *error = "the window could not open";
    }
    return nullptr;
}

// The loader looks the entry up by name and calls it through this type.
static_assert(std::is_same_v<decltype(&ondulor_open_window), ondulor::OpenWindowFunction>);
