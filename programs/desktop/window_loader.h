#pragma once
// Opens the window through its module (window_module.h), which is loaded
// the first time and stays loaded until the program ends.
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/key_source.h"
#include "platform/raster.h"

namespace ondulor {

// The window over `raster`, or nothing and the reason in `error`: no
// display, or no module (not installed, or SDL missing on this machine).
std::unique_ptr<KeySource> open_window_module(Raster& raster, Console& console, std::string& error);

}  // namespace ondulor
