#include "sdl/full_screen.h"

#include "sdl/window_geometry.h"

namespace ondulor {

// Waits a moment for the window system to carry a request out.
bool FullScreen::fills_display(int display_w, int display_h) {
    for (int i = 0; i < 25; ++i) {
        SDL_PumpEvents();
        const auto size = real_window_size(window_);
        if (!size) return true;  // the window system cannot say: trust it
        if (size->first >= display_w && size->second >= display_h) return true;
        SDL_Delay(20);
    }
    return false;
}

void FullScreen::restore_window() {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, before_.w, before_.h);
    SDL_SetWindowPosition(window_, before_.x, before_.y);
}

std::optional<std::string> FullScreen::toggle() {
    if (own_full_screen_) {
        own_full_screen_ = false;
        restore_window();
        return std::nullopt;
    }
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
        SDL_SetWindowFullscreen(window_, 0);
        return std::nullopt;
    }
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect bounds{};
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0 || SDL_GetDisplayBounds(display, &bounds) != 0) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return std::nullopt;
    }
    SDL_GetWindowPosition(window_, &before_.x, &before_.y);
    SDL_GetWindowSize(window_, &before_.w, &before_.h);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (fills_display(mode.w, mode.h)) return std::nullopt;
    // Nobody carried the request out, though SDL counts the window full
    // screen and would draw a picture cut to the old size.
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    if (fills_display(mode.w, mode.h)) {
        own_full_screen_ = true;
        SDL_RaiseWindow(window_);
        return std::nullopt;
    }
    restore_window();
    return "full screen needs a window manager";
}

}  // namespace ondulor
