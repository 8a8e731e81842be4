#pragma once
// The window's first size and how it names itself.
#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ondulor {

// "WxH" (e.g. 1280x960): width and height, or nothing when malformed.
std::optional<std::pair<int, int>> parse_window_size(std::string_view text);

// 960 × 720, or 640 × 480 on a display less than 800 pixels high; `forced`
// (ONDULOR_WINDOW_SIZE, may be null) decides for tests.
std::pair<int, int> first_window_size(const SDL_DisplayMode* display, const char* forced);

// What is wrong with the window's two environment variables (either may be
// null: not set), in one line with the forms each accepts; nothing when both
// are unset or sound. A value that is not understood is then passed over.
std::optional<std::string> window_environment_complaint(const char* size, const char* renderer);

// Sets the title (UTF-8) whatever the program's locale.
void set_window_title(SDL_Window* window, const char* title);

}  // namespace ondulor
