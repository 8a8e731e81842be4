/*
 * Draws a picture by bringing one of two streaming textures up to date and letting SDL's renderer
 * copy it into the letterbox. At the page's size or above, the page texture is used; below it, a
 * texture of the target's own size is filled by the area scaler. Each texture has a flag saying
 * that its content is current, and using one clears the other's flag, because the changed
 * rectangles reach only the texture in use. The panel and the message are copied over the picture
 * before it is shown.
 */
#include "sdl/renderer_presenter.h"

#include "viewer/letterbox.h"

namespace ondulor {

std::unique_ptr<RendererPresenter> RendererPresenter::create(SDL_Window* window, Uint32 flags) {
    auto p = std::unique_ptr<RendererPresenter>(new RendererPresenter());
    p->renderer_ = SDL_CreateRenderer(window, -1, flags);
    if (!p->renderer_) return nullptr;
    p->texture_ = SDL_CreateTexture(p->renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    screen_width, screen_height);
    // The destructor tests each pointer, so leaving here half built still frees the renderer. The
    // two overlay textures below are not required: copy_overlay() skips a null one.
    if (!p->texture_) return nullptr;
    p->message_texture_ = SDL_CreateTexture(p->renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                            MessagePicture::max_w, MessagePicture::max_h);
    p->panel_texture_ = SDL_CreateTexture(p->renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                          MessagePicture::max_w, MessagePicture::max_h);
    return p;
}

// The textures go before the renderer, because SDL_DestroyRenderer frees the textures that belong
// to it and their pointers would then be stale.
RendererPresenter::~RendererPresenter() {
    if (panel_texture_) SDL_DestroyTexture(panel_texture_);
    if (small_) SDL_DestroyTexture(small_);
    if (message_texture_) SDL_DestroyTexture(message_texture_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

std::pair<int, int> RendererPresenter::output_size() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {w, h};
}

std::string RendererPresenter::name() const {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    return info.name ? info.name : "?";
}

void RendererPresenter::copy_overlay(const MessagePicture& overlay, const MessagePlace& place, SDL_Texture* texture) {
    if (overlay.w <= 0 || !texture) return;
    // Rows are laid out max_w apart whatever the overlay's width, which is why the upload below
    // gives max_w * 4 bytes as its pitch. The buffer serves the panel and the message in turn, as
    // each is uploaded before the next is converted.
    for (int y = 0; y < overlay.h; ++y)
        for (int x = 0; x < overlay.w; ++x)
            message_rgb_[static_cast<std::size_t>(y * MessagePicture::max_w + x)] =
                0xFF000000u | standard_palette[overlay.at(x, y) & 0x0F];
    const SDL_Rect area{0, 0, overlay.w, overlay.h};
    SDL_UpdateTexture(texture, &area, message_rgb_.data(), MessagePicture::max_w * 4);
    const SDL_Rect box{place.x, place.y, overlay.w * place.scale, overlay.h * place.scale};
    SDL_RenderCopy(renderer_, texture, &area, &box);
}

SDL_Texture* RendererPresenter::small_picture(const ViewerPicture& picture, const PictureRect& r) {
    // Texture, scaler and buffer must agree on one size, so they are made anew together when the
    // letterbox changes.
    if (area_.width() != r.w || area_.height() != r.h || !small_) {
        if (small_) SDL_DestroyTexture(small_);
        small_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, r.w, r.h);
        if (!small_) return nullptr;
        area_.resize(r.w, r.h);
        small_rgb_.assign(static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h), 0);
        // The new texture holds nothing yet, so the next step must scale the whole page and not
        // just the changes.
        small_uploaded_ = false;
    }
    // Packs a colour as opaque ARGB: red 0xAA, green 0x55, blue 0 gives 0xFFAA5500.
    const auto argb = [](std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
        return 0xFF000000u | (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
    };
    const PageChanges changed = small_uploaded_ ? picture.changed : PageChanges::whole();
    for (int k = 0; k < changed.count; ++k) {
        // A changed rectangle is in page pixels; from here on the work is on the part of the small
        // picture it touches, which may be empty.
        const PageRect part = area_.covering(changed.rects[static_cast<std::size_t>(k)]);
        if (part.empty()) continue;
        area_.scale(picture.page, argb, small_rgb_.data(), r.w, part);
        const SDL_Rect area{part.x, part.y, part.w, part.h};
        // Index of the part's first pixel in the full buffer: with r.w = 320, a part at (10, 2)
        // starts at 650. The pitch stays that of a whole row.
        const std::size_t first =
            static_cast<std::size_t>(part.y) * static_cast<std::size_t>(r.w) + static_cast<std::size_t>(part.x);
        SDL_UpdateTexture(small_, &area, small_rgb_.data() + first, r.w * 4);
    }
    small_uploaded_ = true;
    return small_;
}

void RendererPresenter::upload_page(const ViewerPicture& picture) {
    // The texture keeps what it was given: only the changed parts are converted.
    const PageChanges parts = uploaded_ ? picture.changed : PageChanges::whole();
    // Page, buffer and texture share one layout, so the same index serves the page and rgb_, and
    // the upload starts inside the buffer with a whole row as its pitch.
    for (int k = 0; k < parts.count; ++k) {
        const PageRect& changed = parts.rects[static_cast<std::size_t>(k)];
        for (int y = changed.y; y < changed.y + changed.h; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * screen_width;
            for (std::size_t i = row + static_cast<std::size_t>(changed.x); i < row + static_cast<std::size_t>(changed.x + changed.w); ++i)
                rgb_[i] = 0xFF000000u | standard_palette[picture.page[i] & 0x0F];
        }
        const SDL_Rect area{changed.x, changed.y, changed.w, changed.h};
        const std::size_t first = static_cast<std::size_t>(changed.y) * screen_width + static_cast<std::size_t>(changed.x);
        SDL_UpdateTexture(texture_, &area, rgb_.data() + first, screen_width * 4);
        uploaded_ = true;
    }
}

bool RendererPresenter::present(const ViewerPicture& picture) {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const PictureRect r = letterbox(w, h);
    SDL_Texture* shown = nullptr;
    // One side below the page's size is enough. If the small texture cannot be made, shown stays
    // null and the renderer scales the page texture instead.
    if (r.w < screen_width || r.h < screen_height) shown = small_picture(picture, r);
    if (shown) {
        // What the big texture lacks meanwhile is drawn whole when it is used again.
        uploaded_ = false;
    } else {
        upload_page(picture);
        // The small texture misses the changes uploaded here, so its next use must start from the
        // whole page.
        small_uploaded_ = false;
        shown = texture_;
    }
    const SDL_Rect target{r.x, r.y, r.w, r.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Blackens the bars beside the picture; the back buffer's content is not to be relied on after
    // a present.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, shown, nullptr, &target);
    // The panel first: a message that meets it stands over it.
    if (picture.panel) copy_overlay(*picture.panel, picture.panel_place, panel_texture_);
    if (picture.message) copy_overlay(*picture.message, picture.message_place, message_texture_);
    SDL_RenderPresent(renderer_);
    return true;
}

}  // namespace ondulor
