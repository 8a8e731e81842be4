#pragma once
// Drawing without a GPU: our own scalers (nearest-neighbour at the page's
// size and above, by area below it) write into the window surface, only
// the part of the picture that changed (as the viewer says), and hands the
// window system just that part. Where a renderer is a software rasteriser
// this costs a fraction of what the renderer would.
#include <SDL.h>

#include <array>
#include <cstdint>

#include "sdl/presenter.h"
#include "viewer/area_scale.h"
#include "viewer/picture_scale.h"

namespace ondulor {

class SurfacePresenter : public Presenter {
public:
    explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

    // False when the surface's pixels are not 32 bits wide.
    bool present(const ViewerPicture& picture) override;
    void redraw_whole() override { whole_ = true; }
    std::pair<int, int> output_size() const override;

private:
    void adopt(const SDL_Surface& surface, const PictureRect& r);
    void draw_message(SDL_Surface& surface, const MessagePicture& message, const MessagePlace& place) const;
    void update_rects(const SDL_Surface& surface, const PictureRect& r, const PageChanges& parts,
                      const ViewerPicture& picture);

    // A colour as a pixel of the surface's 32-bit format.
    struct Pack {
        int red_shift = 16;
        int green_shift = 8;
        int blue_shift = 0;
        std::uint32_t alpha = 0;
        std::uint32_t operator()(std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
            return (std::uint32_t{r} << red_shift) | (std::uint32_t{g} << green_shift) |
                   (std::uint32_t{b} << blue_shift) | alpha;
        }
    };

    SDL_Window* window_;
    PictureScaler scaler_;  // at the page's size or above
    AreaScaler area_;       // below it
    Pack pack_;
    std::array<std::uint32_t, 16> colours_{};
    Uint32 format_ = 0;
    int w_ = 0;
    int h_ = 0;
    bool whole_ = true;           // the next picture redraws everything
    bool message_drawn_ = false;  // the picture on the screen carries a message
    bool panel_drawn_ = false;    // and the numbers panel, at panel_place_
    MessagePlace panel_place_{};
};

}  // namespace ondulor
