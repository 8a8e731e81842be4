#pragma once
// The window back end as a module of its own, ondulor-window.so, loaded only
// when a window opens: a headless run then never loads SDL and the many
// libraries SDL brings (sound, Wayland, X), which would take most of its start.
//
// The module offers one function, found by this name:
//   ondulor_open_window(raster, console, error)
// the window over `raster`, showing `console`'s lines as messages, as a key
// source that the caller owns; or nothing, with the reason in `error`.
#include <string>

#include "platform/console.h"
#include "platform/key_source.h"
#include "platform/raster.h"

namespace ondulor {

using OpenWindowFunction = KeySource* (*)(Raster* raster, Console* console, std::string* error);
inline constexpr const char* open_window_symbol = "ondulor_open_window";
inline constexpr const char* window_module_name = "ondulor-window.so";

}  // namespace ondulor
