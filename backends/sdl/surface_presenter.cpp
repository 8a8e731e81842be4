/*
 * Draws the viewer's picture straight into the window surface. For each picture, present() takes
 * on a new surface size or format, chooses between a whole redraw and the changed parts, scales
 * the page, lays the panel and then the message over it, and pushes the result. What it remembers
 * at the end tells the next call what has to be wiped.
 */
#include "sdl/surface_presenter.h"

#include <algorithm>

#include "viewer/letterbox.h"

namespace ondulor {

// Runs when the surface's size or format is new. Palette and pack are kept in the surface's own
// format, so the scalers write finished pixels.
void SurfacePresenter::adopt(const SDL_Surface& surface, const PictureRect& r) {
    w_ = surface.w;
    h_ = surface.h;
    format_ = surface.format->format;
    for (std::size_t i = 0; i < colours_.size(); ++i) {
        const std::uint32_t c = standard_palette[i];
        colours_[i] = SDL_MapRGB(surface.format, static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8),
                                 static_cast<Uint8>(c));
    }
    const SDL_PixelFormat& f = *surface.format;
    // Amask gives each blended pixel full alpha; it is 0 where the format has none.
    pack_ = {f.Rshift, f.Gshift, f.Bshift, f.Amask};
    scaler_.resize(r.w, r.h);
    area_.resize(r.w, r.h);
    // A new surface holds nothing of the last picture, so a partial update would leave gaps.
    whole_ = true;
}

std::pair<int, int> SurfacePresenter::output_size() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

// A message or the panel at its whole scale: each of its rows is made once
// in the window and copied to the scale's other rows (the panel is drawn
// with every picture shown).
void SurfacePresenter::draw_message(SDL_Surface& surface, const MessagePicture& m, const MessagePlace& place) const {
    auto* pixels = static_cast<std::uint32_t*>(surface.pixels);
    // SDL counts pitch in bytes; present() has already turned away pixels that are not 4 bytes
    // wide.
    const std::ptrdiff_t pitch = surface.pitch / 4;
    const int scale = std::max(1, place.scale);
    const int x0 = std::max(0, place.x);
    const int x1 = std::min(surface.w, place.x + m.w * scale);
    // Wholly beside the window; the copy below needs x0 before x1.
    if (x0 >= x1) return;
    for (int y = 0; y < m.h; ++y) {
        const std::uint32_t* made = nullptr;
        for (int copy = 0; copy < scale; ++copy) {
            const int wy = place.y + y * scale + copy;
            if (wy < 0 || wy >= surface.h) continue;
            std::uint32_t* line = pixels + wy * pitch;
            // Rows above the window are skipped, so the first visible one is made: with y 0, scale
            // 3 and place.y -1, copy 0 is skipped, copy 1 is drawn at row 0 and copy 2 is copied
            // from it.
            if (made) {
                std::copy(made + x0, made + x1, line + x0);
                continue;
            }
            for (int x = 0; x < m.w; ++x) {
                const std::uint32_t colour = colours_[m.at(x, y) & 0x0F];
                // Clips a block at the window's edge: with place.x -3 and scale 2, x = 1 spans -1
                // to 1 and fills only column 0.
                const int from = std::max(x0, place.x + x * scale);
                const int to = std::min(x1, place.x + (x + 1) * scale);
                for (int wx = from; wx < to; ++wx) line[wx] = colour;
            }
            made = line;
        }
    }
}

namespace {

bool same_place(const MessagePlace& a, const MessagePlace& b) { return a.x == b.x && a.y == b.y && a.scale == b.scale; }

}  // namespace

bool SurfacePresenter::present(const ViewerPicture& picture) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return true;  // nothing to draw into now; the next picture tries again
    if (surface->format->BytesPerPixel != 4) return false;
    const PictureRect r = letterbox(surface->w, surface->h);
    if (surface->w != w_ || surface->h != h_ || surface->format->format != format_) adopt(*surface, r);
    const bool with_message = picture.message && picture.message->w > 0;
    const bool with_panel = picture.panel && picture.panel->w > 0;
    // A panel that stays where it was is drawn again in its own box only.
    const bool panel_moved =
        with_panel != panel_drawn_ || (with_panel && !same_place(picture.panel_place, panel_place_));
    // A message needs the whole surface pushed while it shows, because update_rects() leaves out
    // its box, and once more after it goes, to wipe it.
    const bool whole = whole_ || with_message || message_drawn_ || panel_moved;
    const PageChanges changed = whole ? PageChanges::whole() : picture.changed;
    if (changed.empty() && !with_panel) return true;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
    const std::ptrdiff_t pitch = surface->pitch / 4;
    if (whole) SDL_FillRect(surface, nullptr, colours_[0]);
    std::uint32_t* origin = pixels + r.y * pitch + r.x;
    PageChanges parts;  // in picture pixels
    for (int k = 0; k < changed.count; ++k) {
        const PageRect& c = changed.rects[static_cast<std::size_t>(k)];
        const PageRect part = area_.blends() ? area_.covering(c) : scaler_.covering(c);
        if (area_.blends()) {
            area_.scale(picture.page, pack_, origin, pitch, part);
        } else {
            scaler_.scale(picture.page, colours_, origin, pitch, part);
        }
        parts.add(part);
    }
    if (with_panel) draw_message(*surface, *picture.panel, picture.panel_place);
    if (with_message) draw_message(*surface, *picture.message, picture.message_place);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole) {
        SDL_UpdateWindowSurface(window_);
    } else {
        update_rects(*surface, r, parts, picture);
    }
    // Cleared only after drawing: the return without a surface leaves a requested whole redraw
    // pending.
    whole_ = false;
    message_drawn_ = with_message;
    panel_drawn_ = with_panel;
    panel_place_ = picture.panel_place;
    return true;
}

// The picture's changed part and the panel's box, clipped to the window.
void SurfacePresenter::update_rects(const SDL_Surface& surface, const PictureRect& r, const PageChanges& parts,
                                    const ViewerPicture& picture) {
    // One more than the page's parts, for the panel's box.
    std::array<SDL_Rect, PageChanges::most + 1> dirty{};
    int count = 0;
    for (int k = 0; k < parts.count; ++k) {
        const PageRect& part = parts.rects[static_cast<std::size_t>(k)];
        if (!part.empty()) dirty[static_cast<std::size_t>(count++)] = SDL_Rect{r.x + part.x, r.y + part.y, part.w, part.h};
    }
    if (picture.panel) {
        const MessagePlace& p = picture.panel_place;
        const SDL_Rect box{p.x, p.y, picture.panel->w * p.scale, picture.panel->h * p.scale};
        const SDL_Rect all{0, 0, surface.w, surface.h};
        SDL_Rect inside{};
        // A panel wholly outside adds no entry; a box from 600 to 700 in a window 640 wide keeps
        // 40 columns.
        if (SDL_IntersectRect(&box, &all, &inside)) dirty[static_cast<std::size_t>(count++)] = inside;
    }
    if (count > 0) SDL_UpdateWindowSurfaceRects(window_, dirty.data(), count);
}

}  // namespace ondulor
