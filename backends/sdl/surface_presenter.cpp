#include "sdl/surface_presenter.h"

#include "viewer/letterbox.h"

namespace ondulor {

void SurfacePresenter::adopt(const SDL_Surface& surface, const PictureRect& r) {
    w_ = surface.w;
    h_ = surface.h;
    format_ = surface.format->format;
    for (std::size_t i = 0; i < colours_.size(); ++i) {
        const std::uint32_t c = standard_palette[i];
        colours_[i] = SDL_MapRGB(surface.format, static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8),
                                 static_cast<Uint8>(c));
    }
    scaler_.resize(r.w, r.h);
    whole_ = true;
}

std::pair<int, int> SurfacePresenter::output_size() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

void SurfacePresenter::draw_message(SDL_Surface& surface, const MessagePicture& m, const MessagePlace& place) const {
    auto* pixels = static_cast<std::uint32_t*>(surface.pixels);
    const std::ptrdiff_t pitch = surface.pitch / 4;
    for (int y = 0; y < m.h * place.scale; ++y) {
        const int wy = place.y + y;
        if (wy < 0 || wy >= surface.h) continue;
        std::uint32_t* line = pixels + wy * pitch;
        for (int x = 0; x < m.w * place.scale; ++x) {
            const int wx = place.x + x;
            if (wx < 0 || wx >= surface.w) continue;
            line[wx] = colours_[m.at(x / place.scale, y / place.scale) & 0x0F];
        }
    }
}

bool SurfacePresenter::present(const ViewerPicture& picture) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return true;  // nothing to draw into now; the next picture tries again
    if (surface->format->BytesPerPixel != 4) return false;
    const PictureRect r = letterbox(surface->w, surface->h);
    if (surface->w != w_ || surface->h != h_ || surface->format->format != format_) adopt(*surface, r);
    const bool with_message = picture.message && picture.message->w > 0;
    const bool whole = whole_ || with_message || message_drawn_;
    const PageRect changed = whole ? whole_page : picture.changed;
    if (changed.empty()) return true;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
    const std::ptrdiff_t pitch = surface->pitch / 4;
    if (whole) SDL_FillRect(surface, nullptr, colours_[0]);
    const PageRect part = scaler_.covering(changed);
    scaler_.scale(picture.page, colours_, pixels + r.y * pitch + r.x, pitch, part);
    if (with_message) draw_message(*surface, *picture.message, picture.message_place);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole) {
        SDL_UpdateWindowSurface(window_);
    } else {
        const SDL_Rect dirty{r.x + part.x, r.y + part.y, part.w, part.h};
        SDL_UpdateWindowSurfaceRects(window_, &dirty, 1);
    }
    whole_ = false;
    message_drawn_ = with_message;
    return true;
}

}  // namespace ondulor
