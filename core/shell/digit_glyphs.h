#pragma once
// The small digit glyphs the graph labels are drawn with: ten image blocks
// read from the glyph file at the first digit drawn and kept for the life of
// the program, and the overflow mark for anything that is not a digit.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shell/graphics.h"

namespace ondulor {

// The glyph file: ten 8 × 8 image blocks of 36 bytes, the digits 0 … 9 in
// order, 360 bytes and nothing else.
inline constexpr std::string_view glyph_file_name = "DIGn";
inline constexpr std::size_t glyph_block_bytes = 36;
inline constexpr std::size_t glyph_file_bytes = 10 * glyph_block_bytes;

enum class GlyphFileState : std::uint8_t {
    not_read,     // no visible glyph drawn yet
    read,         // the digits are in `images`
    unavailable,  // the file could not be read; digits draw as blanks
};

// The digit glyphs, read at the first visible glyph and kept for the life of
// the program: the file is read at most once. One of these lives as long as
// the program.
struct DigitGlyphs {
    std::array<std::uint8_t, glyph_file_bytes> images{};  // digit k: bytes 36k … 36k + 35
    GlyphFileState file = GlyphFileState::not_read;
};

// The glyph of ch with its top-left corner at (x, y), ORed onto the page: a
// digit, nothing for a blank, the overflow mark for anything else. The first
// call that draws something reads the glyph file; when it cannot be read,
// "CANNOT OPEN FILE DIGLET" goes to the console and the digits stay blank
// for the rest of the program, which goes on in graphics mode.
void draw_glyph(GraphicsSurface& g, DigitGlyphs& glyphs, char ch, std::int16_t x, std::int16_t y);

}  // namespace ondulor
