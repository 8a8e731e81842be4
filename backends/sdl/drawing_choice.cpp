/*
 * Picks the presenter for a window and words a note on why it was picked. A forced value of
 * "surface" or "gpu" decides at once; anything else, the empty string included, leads to a probe
 * of OpenGL's renderer name. No name or a software rasteriser's name leads to the window surface,
 * another name to SDL's accelerated renderer, with the surface as the fallback.
 */
#include "sdl/drawing_choice.h"

#include "sdl/renderer_presenter.h"
#include "sdl/surface_presenter.h"

namespace ondulor {

namespace {

// The OpenGL renderer's name (GL_RENDERER), from a hidden window of its own,
// so that ours never holds an OpenGL context it would not use; empty when
// there is no OpenGL.
std::string probe_gl_renderer() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return {};
    std::string name;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned);
        constexpr unsigned gl_renderer = 0x1F01;  // GL_RENDERER
        // The text belongs to OpenGL, so it is copied into the string before the context is
        // deleted.
        if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
            if (const unsigned char* text = get(gl_renderer)) name = reinterpret_cast<const char*>(text);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return name;
}

Drawing surface(SDL_Window* window, std::string why) {
    return {std::make_unique<SurfacePresenter>(window), "the window surface (" + std::move(why) + ")"};
}

// Tries the flag sets in the order given and keeps the first that yields a presenter. When none
// does, the Drawing has a null presenter, which the caller must check.
Drawing renderer(SDL_Window* window, std::initializer_list<Uint32> flag_choices, const std::string& why) {
    for (Uint32 flags : flag_choices)
        if (auto p = RendererPresenter::create(window, flags)) {
            // The note is put together before the return moves p away, because it reads p->name().
            std::string note = "SDL's renderer (" + p->name() + ", " + why + ")";
            return {std::move(p), std::move(note)};
        }
    return {};
}

}  // namespace

bool is_software_rasteriser(std::string_view gl_renderer) {
    // Searched as a part of the name, with case mattering, since drivers add details: "llvmpipe
    // (LLVM)" matches "llvmpipe".
    for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (gl_renderer.find(name) != std::string_view::npos) return true;
    return false;
}

Drawing choose_drawing(SDL_Window* window, std::string_view forced) {
    constexpr Uint32 gpu = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
    if (forced == "surface") return surface(window, "ONDULOR_WINDOW_RENDERER=surface");
    if (forced == "gpu") return renderer(window, {gpu, SDL_RENDERER_SOFTWARE}, "ONDULOR_WINDOW_RENDERER=gpu");
    const std::string gl = probe_gl_renderer();
    if (gl.empty()) return surface(window, "no OpenGL");
    if (is_software_rasteriser(gl)) return surface(window, "OpenGL is a software rasteriser: " + gl);
    if (Drawing d = renderer(window, {gpu}, gl); d.presenter) return d;
    return surface(window, "no accelerated renderer");
}

Drawing renderer_instead(SDL_Window* window, const std::string& why) {
    return renderer(window, {SDL_RENDERER_PRESENTVSYNC, SDL_RENDERER_SOFTWARE}, why);
}

}  // namespace ondulor
