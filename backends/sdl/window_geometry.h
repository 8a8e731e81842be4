#pragma once
// The size a window really has on the display. SDL reports the size it
// asked for: a full-screen request that no window manager carries out still
// reads as the screen's size there, while the window keeps its old size.
#include <SDL.h>

#include <optional>
#include <utility>

namespace ondulor {

// Width and height in pixels, or nothing where the window system cannot say.
std::optional<std::pair<int, int>> real_window_size(SDL_Window* window);

}  // namespace ondulor
