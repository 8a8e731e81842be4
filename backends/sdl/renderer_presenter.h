#pragma once
// Drawing through SDL's renderer (a GPU, or SDL's own software renderer):
// the page goes to a texture, which the renderer scales nearest-neighbour;
// below the page's size our area scaler makes the picture instead.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdl/presenter.h"
#include "viewer/area_scale.h"
#include "viewer/letterbox.h"

namespace ondulor {

class RendererPresenter : public Presenter {
public:
    // A renderer of the window with SDL_CreateRenderer's flags, or nothing.
    static std::unique_ptr<RendererPresenter> create(SDL_Window* window, Uint32 flags);
    ~RendererPresenter() override;
    RendererPresenter(const RendererPresenter&) = delete;
    RendererPresenter& operator=(const RendererPresenter&) = delete;

    bool present(const ViewerPicture& picture) override;
    // A renderer may lose its textures with the window's changes.
    void redraw_whole() override {
        uploaded_ = false;
        small_uploaded_ = false;
    }
    std::pair<int, int> output_size() const override;
    // SDL's name of the renderer.
    std::string name() const;

private:
    RendererPresenter() = default;
    // A message or the panel, uploaded into its texture and copied to its place.
    void copy_overlay(const MessagePicture& overlay, const MessagePlace& place, SDL_Texture* texture);
    void upload_page(const ViewerPicture& picture);
    // Below the page's size the picture is scaled by area here, into a
    // texture of the picture's own size, which the renderer copies 1:1.
    SDL_Texture* small_picture(const ViewerPicture& picture, const PictureRect& r);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* message_texture_ = nullptr;
    SDL_Texture* panel_texture_ = nullptr;
    bool uploaded_ = false;  // the texture holds a picture, to be changed in part
    SDL_Texture* small_ = nullptr;
    bool small_uploaded_ = false;
    AreaScaler area_;
    std::vector<std::uint32_t> small_rgb_;
    std::array<std::uint32_t, screen_width * screen_height> rgb_{};
    std::array<std::uint32_t, MessagePicture::max_w * MessagePicture::max_h> message_rgb_{};
};

}  // namespace ondulor
