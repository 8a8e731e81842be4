#pragma once
// Reads an animated GIF back as the whole pictures it shows, one per frame,
// as a viewer composes them (each frame's rectangle over the picture before).
#include <gif_lib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/raster.h"

namespace ondulor::testing {

struct GifPicture {
    PagePixels pixels{};
    int delay_cs = 0;
    int x = 0, y = 0, w = 0, h = 0;  // the rectangle the frame wrote
};

struct GifAnimation {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    std::vector<GifPicture> pictures;
};

inline std::optional<GifAnimation> read_gif(const std::filesystem::path& path, std::string& why) {
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    if (!gif) {
        why = GifErrorString(code);
        return std::nullopt;
    }
    std::optional<GifAnimation> result;
    if (DGifSlurp(gif) != GIF_OK) {
        why = GifErrorString(gif->Error);
    } else if (gif->SWidth != screen_width || gif->SHeight != screen_height || !gif->SColorMap) {
        why = "not a page-sized GIF with a global colour map";
    } else {
        GifAnimation a;
        a.width = gif->SWidth;
        a.height = gif->SHeight;
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType& c = gif->SColorMap->Colors[i];
            a.palette.push_back((std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue);
        }
        PagePixels canvas{};
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            const GifImageDesc& d = image.ImageDesc;
            GifPicture picture;
            GraphicsControlBlock control{};
            if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) picture.delay_cs = control.DelayTime;
            picture.x = d.Left;
            picture.y = d.Top;
            picture.w = d.Width;
            picture.h = d.Height;
            for (int y = 0; y < d.Height; ++y)
                for (int x = 0; x < d.Width; ++x)
                    canvas[static_cast<std::size_t>((d.Top + y) * screen_width + d.Left + x)] =
                        image.RasterBits[y * d.Width + x];
            picture.pixels = canvas;
            a.pictures.push_back(picture);
        }
        result = std::move(a);
    }
    DGifCloseFile(gif, &code);
    return result;
}

}  // namespace ondulor::testing
