#pragma once
// Pictures of pages as PNG files: 640 × 350, palette-indexed with the
// standard 16 colours, so a pixel's palette index is its page value.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/raster.h"

namespace ondulor {

// Writes the page; on failure returns a sentence that says why.
std::optional<std::string> write_page_png(const PagePixels& page, const std::filesystem::path& path);

// Reads a PNG written by write_page_png (or any 8-bit palette PNG of the
// screen's size) back into page values; used by the tests.
std::optional<PagePixels> read_page_png(const std::filesystem::path& path);

}  // namespace ondulor
