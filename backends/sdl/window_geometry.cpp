/*
 * Asks the X server itself for the window's size, and has no answer under other video drivers.
 */
#include "sdl/window_geometry.h"

#ifdef ONDULOR_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace ondulor {

std::optional<std::pair<int, int>> real_window_size([[maybe_unused]] SDL_Window* window) {
#ifdef ONDULOR_HAVE_X11
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads this version to know the layout of info, so it must be filled in
    // first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    XSync(info.info.x11.display, False);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return std::nullopt;
    return std::pair{attributes.width, attributes.height};
#else
    return std::nullopt;
#endif
}

}  // namespace ondulor
