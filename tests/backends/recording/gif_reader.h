#pragma once
// Reads an animated GIF back as the whole pictures it shows, one per frame,
// as a viewer composes them (each frame's rectangle over the picture before,
// its transparent pixels leaving what was there), and makes the picture a
// recording should show of a page, to compare them with.
#include <gif_lib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/raster.h"

namespace ondulor::testing {

// A recording's picture: 640 × 480, row j showing the page row under its
// centre, (2j + 1) · 350 / 960 rounded down (the screenshots' 4:3 rule).
inline constexpr int recording_width = 640;
inline constexpr int recording_height = 480;

using RecordingPicture = std::vector<std::uint8_t>;

inline RecordingPicture recording_picture(const PagePixels& page) {
    RecordingPicture picture(static_cast<std::size_t>(recording_width) * recording_height);
    for (int j = 0; j < recording_height; ++j) {
        const int row = (2 * j + 1) * screen_height / (2 * recording_height);
        for (int i = 0; i < recording_width; ++i)
            picture[static_cast<std::size_t>(j * recording_width + i)] =
                page[static_cast<std::size_t>(row * screen_width + i)];
    }
    return picture;
}

struct GifPicture {
    RecordingPicture pixels;
    int delay_cs = 0;
    int x = 0, y = 0, w = 0, h = 0;  // the rectangle the frame wrote
    int transparent = -1;            // its transparent value, or −1
    long transparent_pixels = 0;     // how many of its pixels were transparent
};

struct GifAnimation {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    std::vector<GifPicture> pictures;
};

inline void compose(const SavedImage& image, GifPicture& picture, RecordingPicture& canvas, int width) {
    const GifImageDesc& d = image.ImageDesc;
    picture.x = d.Left;
    picture.y = d.Top;
    picture.w = d.Width;
    picture.h = d.Height;
    for (int y = 0; y < d.Height; ++y) {
        for (int x = 0; x < d.Width; ++x) {
            const int value = image.RasterBits[y * d.Width + x];
            if (value == picture.transparent) {
                ++picture.transparent_pixels;
                continue;
            }
            canvas[static_cast<std::size_t>((d.Top + y) * width + d.Left + x)] = static_cast<std::uint8_t>(value);
        }
    }
    picture.pixels = canvas;
}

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
    } else if (gif->SWidth != recording_width || gif->SHeight != recording_height || !gif->SColorMap) {
        why = "not a 640 × 480 GIF with a global colour map";
    } else {
        GifAnimation a;
        a.width = gif->SWidth;
        a.height = gif->SHeight;
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType& c = gif->SColorMap->Colors[i];
            a.palette.push_back((std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue);
        }
        RecordingPicture canvas(static_cast<std::size_t>(a.width) * a.height);
        for (int i = 0; i < gif->ImageCount; ++i) {
            GifPicture picture;
            GraphicsControlBlock control{};
            if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
                picture.delay_cs = control.DelayTime;
                picture.transparent = control.TransparentColor;
            }
            compose(gif->SavedImages[i], picture, canvas, a.width);
            a.pictures.push_back(std::move(picture));
        }
        result = std::move(a);
    }
    DGifCloseFile(gif, &code);
    return result;
}

}  // namespace ondulor::testing
