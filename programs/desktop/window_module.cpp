// The window module's one entry (window_module.h); everything else in the
// module stays hidden inside it.
#include "window_module.h"

#include <type_traits>

#include "sdl/sdl_window.h"

extern "C" __attribute__((visibility("default"))) ondulor::KeySource* ondulor_open_window(
    ondulor::Raster* raster, ondulor::Console* console, std::string* error) {
    return ondulor::SdlWindow::open(*raster, *console, *error).release();
}

// The loader looks the entry up by name and calls it through this type.
static_assert(std::is_same_v<decltype(&ondulor_open_window), ondulor::OpenWindowFunction>);
