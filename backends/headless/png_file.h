#pragma once
// PNG files of 8-bit pixels: pages of the screen (palette-indexed with the
// standard 16 colours, so a pixel's palette index is its page value) and the
// print previews (grey levels).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/kept_file.h"
#include "platform/raster.h"

namespace ondulor {

// Fills row y (0 = top) of the picture, one byte per pixel.
using PngRowSource = std::function<void(int y, std::span<std::uint8_t> row)>;

// Writes a width × height picture: palette indices when `palette` holds
// colours (0xRRGGBB), grey levels when it is empty. On failure returns a
// sentence that says why. The file is whole or not there; a file of that name
// is replaced when the new picture is complete.
std::optional<std::string> write_png8(const std::filesystem::path& path, int width, int height,
                                      std::span<const std::uint32_t> palette, const PngRowSource& rows);
// The same into a file made by the caller, which it completes (or removes).
std::optional<std::string> write_png8(KeptFile& file, int width, int height, std::span<const std::uint32_t> palette,
                                      const PngRowSource& rows);
// The same under the first free number of `name` (screenshot-0001.png),
// never replacing a file; `written` is the name the picture took.
std::optional<std::string> write_png8_numbered(const NumberedName& name, int width, int height,
                                               std::span<const std::uint32_t> palette, const PngRowSource& rows,
                                               std::filesystem::path& written);

// An 8-bit picture read back: palette indices or grey levels, row by row.
struct Png8 {
    int width = 0;
    int height = 0;
    bool palette = false;
    std::vector<std::uint8_t> pixels;
};
// Reads an 8-bit palette or grey PNG of at most max_side pixels each way.
std::optional<Png8> read_png8(const std::filesystem::path& path, int max_side);

// Writes the page; on failure returns a sentence that says why.
std::optional<std::string> write_page_png(const PagePixels& page, const std::filesystem::path& path);

// Reads a PNG written by write_page_png (or any 8-bit palette PNG of the
// screen's size) back into page values; used by the tests.
std::optional<PagePixels> read_page_png(const std::filesystem::path& path);

}  // namespace ondulor
