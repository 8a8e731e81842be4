// The raster's fast routines. Each gives the pixels of the general routine
// it stands for (raster.cpp): the same pixel set, in a colour that does not
// depend on the order. They gain by knowing up front that every pixel lies
// on the page, so nothing is clipped per pixel and the page, the colour and
// the mask stay in registers (a byte store may alias any member, which
// makes the general routines reload them for every pixel).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/raster.h"

namespace ondulor {

namespace {

bool on_page(int x, int y) { return x >= 0 && y >= 0 && x < screen_width && y < screen_height; }

// A row of a glyph as a mask of eight bytes in memory order: byte c is 0xFF
// where bit 7 − c is set.
std::array<std::uint64_t, 256> build_glyph_masks() {
    std::array<std::uint64_t, 256> masks{};
    for (int bits = 0; bits < 256; ++bits) {
        std::array<std::uint8_t, 8> bytes{};
        for (int c = 0; c < 8; ++c) bytes[static_cast<std::size_t>(c)] = ((bits >> (7 - c)) & 1) ? 0xFF : 0x00;
        std::memcpy(&masks[static_cast<std::size_t>(bits)], bytes.data(), bytes.size());
    }
    return masks;
}

const std::array<std::uint64_t, 256> glyph_masks = build_glyph_masks();

// Bresenham from (x0, y0) to (x, y) as general_line walks it, both ends on
// the page (so is every pixel between them); `Solid` leaves out the mask.
template <bool Solid>
void walk_line(std::uint8_t* page, std::uint8_t colour, std::uint16_t mask, int x0, int y0, int x, int y) {
    const int dx = std::abs(x - x0);
    const int dy = -std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1;
    const int sy = y0 < y ? screen_width : -screen_width;
    int err = dx + dy;
    std::uint8_t* at = page + y0 * screen_width + x0;
    std::uint8_t* const end = page + y * screen_width + x;
    unsigned count = 0;
    for (;;) {
        if (Solid || ((mask >> (15 - count % 16)) & 1)) *at = colour;
        ++count;
        if (at == end) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            at += sx;
        }
        if (e2 <= dx) {
            err += dx;
            at += sy;
        }
    }
}

}  // namespace

bool Raster::fast_line(int x, int y) {
    const int x0 = position_.x;
    const int y0 = position_.y;
    if (!on_page(x0, y0) || !on_page(x, y)) return false;
    std::uint8_t* page = pages_[static_cast<std::size_t>(active_)].data();
    const auto colour = static_cast<std::uint8_t>(colour_);
    if (line_mask_ != 0xFFFF) {
        walk_line<false>(page, colour, line_mask_, x0, y0, x, y);
    } else if (y0 == y) {
        std::memset(page + y * screen_width + std::min(x0, x), colour, static_cast<std::size_t>(std::abs(x - x0) + 1));
    } else if (x0 == x) {
        std::uint8_t* at = page + std::min(y0, y) * screen_width + x;
        for (int k = std::abs(y - y0); k >= 0; --k, at += screen_width) *at = colour;
    } else {
        walk_line<true>(page, colour, 0xFFFF, x0, y0, x, y);
    }
    return true;
}

// Corners in order; clipped here once. A fill of whole rows is one block.
void Raster::fast_fill(int x1, int y1, int x2, int y2) {
    x1 = std::max(x1, 0);
    x2 = std::min(x2, screen_width - 1);
    y1 = std::max(y1, 0);
    y2 = std::min(y2, screen_height - 1);
    if (x1 > x2 || y1 > y2) return;
    std::uint8_t* page = pages_[static_cast<std::size_t>(active_)].data();
    const auto colour = static_cast<std::uint8_t>(colour_);
    const auto width = static_cast<std::size_t>(x2 - x1 + 1);
    if (width == screen_width) {
        std::memset(page + y1 * screen_width, colour, width * static_cast<std::size_t>(y2 - y1 + 1));
        return;
    }
    for (int y = y1; y <= y2; ++y) std::memset(page + y * screen_width + x1, colour, width);
}

// A glyph whose whole cell lies on the page goes in eight pixels a row; any
// other takes the general routine's pixel-by-pixel path.
void Raster::fast_text(const FontFace& face, std::string_view text) {
    std::uint8_t* page = pages_[static_cast<std::size_t>(active_)].data();
    const std::uint64_t colour = 0x0101010101010101ull * static_cast<std::uint64_t>(colour_);
    const int height = face.cell_height;
    for (const char ch : text) {
        const int x = position_.x;
        const int y = position_.y;
        const std::uint8_t* glyph = face.glyph_rows(static_cast<unsigned char>(ch));
        if (glyph && x >= 0 && y >= 0 && x + 8 <= screen_width && y + height <= screen_height) {
            for (int r = 0; r < height; ++r) {
                if (glyph[r] == 0) continue;
                const std::uint64_t mask = glyph_masks[glyph[r]];
                std::uint8_t* row = page + (y + r) * screen_width + x;
                std::uint64_t pixels;
                std::memcpy(&pixels, row, sizeof pixels);
                pixels = (pixels & ~mask) | (colour & mask);
                std::memcpy(row, &pixels, sizeof pixels);
            }
            position_.x += face.cell_width;
        } else {
            general_text(&face, std::string_view(&ch, 1));
        }
    }
}

}  // namespace ondulor
