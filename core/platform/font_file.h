#pragma once
// Bitmap font files (".fon"), the fonts the raster service registers.
//
// Format, all bytes:
//   0 … 3    magic "OFNT"
//   4        format version, 1
//   5        number of faces F, 1 … 8
//   then F faces, each:
//     0      cell width in pixels, always 8
//     1      cell height in pixels, 1 … 16
//     2      code of the first character
//     3      number of characters C, 1 … 255 (first + C − 1 ≤ 255)
//     4 … 19 face name, NUL-padded ASCII
//     then C · height bytes: each character's rows from the top, one byte
//     per row, the most significant bit is the leftmost pixel.
// Faces are registered in file order; the screen selects one by its number.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ondulor {

struct FontFace {
    std::string name;
    int cell_width = 8;
    int cell_height = 0;
    int first_char = 32;
    int char_count = 0;
    std::vector<std::uint8_t> rows;  // char_count · cell_height bytes

    // Row r (0 = top) of character code c, or 0 for a code the face lacks.
    std::uint8_t row_bits(int c, int r) const;
    // All cell_height rows of code c, or null when the face lacks it or
    // holds only part of it (row_bits then answers row by row).
    const std::uint8_t* glyph_rows(int c) const;
};

// The faces of a font file, or nothing when the bytes are not a valid font file.
std::optional<std::vector<FontFace>> parse_font_file(std::span<const std::uint8_t> bytes);

// The bytes of a font file holding the given faces (for the font tool and tests).
std::vector<std::uint8_t> encode_font_file(std::span<const FontFace> faces);

}  // namespace ondulor
