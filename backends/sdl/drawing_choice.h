#pragma once
// How the window draws: through SDL's renderer where there is a GPU; where
// the renderer is a software rasteriser (or there is none), into the window
// surface with our own scaler. ONDULOR_WINDOW_RENDERER=surface or =gpu
// forces either.
#include <SDL.h>

#include <memory>
#include <string>
#include <string_view>

#include "sdl/presenter.h"

namespace ondulor {

struct Drawing {
    std::unique_ptr<Presenter> presenter;  // none: the window cannot draw
    std::string note;                      // how it draws, for the measurements
};

// `forced` is ONDULOR_WINDOW_RENDERER's value ("" when unset).
Drawing choose_drawing(SDL_Window* window, std::string_view forced);

// SDL's renderer in place of a surface that cannot be drawn into (`why`).
Drawing renderer_instead(SDL_Window* window, const std::string& why);

// A software rasteriser behind OpenGL draws every texel on the CPU.
bool is_software_rasteriser(std::string_view gl_renderer);

}  // namespace ondulor
