#pragma once
// Full screen on and off (F11). Under a window manager SDL's desktop full
// screen does it; without one nobody carries that request out, so the
// window makes itself a borderless window over the whole screen, which a
// window takes there when it asks.
#include <SDL.h>

#include <optional>
#include <string>

namespace ondulor {

class FullScreen {
public:
    explicit FullScreen(SDL_Window* window) : window_(window) {}
    // Switches; a sentence for the student when full screen cannot be had.
    std::optional<std::string> toggle();

private:
    bool fills_display(int display_w, int display_h);
    void restore_window();

    SDL_Window* window_;
    bool own_full_screen_ = false;  // a borderless window over the screen, for want of a window manager
    SDL_Rect before_{};
};

}  // namespace ondulor
