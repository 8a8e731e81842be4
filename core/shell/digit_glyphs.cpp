#include "shell/digit_glyphs.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "platform/data_files.h"
#include "platform/image_block.h"

namespace ondulor {

namespace {

// The overflow mark: a small "E" in the digits' white, in the same cell as
// they are. The glyph file holds only the ten digits, so the mark is kept here.
constexpr std::array<std::uint8_t, 8> overflow_mark_rows = {
    0b11111000, 0b10000000, 0b10000000, 0b11110000, 0b10000000, 0b10000000, 0b11111000, 0b00000000,
};
constexpr std::array<std::uint8_t, glyph_block_bytes> make_overflow_mark() {
    std::array<std::uint8_t, glyph_block_bytes> block{8, 0, 8, 0};
    for (std::size_t row = 0; row < overflow_mark_rows.size(); ++row)
        for (std::size_t plane = 0; plane < 4; ++plane)  // colour 15 sets all four planes
            block[4 + 4 * row + plane] = overflow_mark_rows[row];
    return block;
}
constexpr std::array<std::uint8_t, glyph_block_bytes> overflow_mark = make_overflow_mark();

void read_glyph_file(GraphicsSurface& g, DigitGlyphs& glyphs) {
    // Ten whole 8 × 8 blocks: anything larger would paint beyond its cell.
    const auto check = [](std::span<const std::uint8_t> bytes) {
        return image_records_fault(bytes, glyph_block_bytes, 10, 8, 8);
    };
    const auto chosen = choose_data_file(g.files, glyph_file_name, 1 << 16, check, g.console).file;
    if (!chosen) {
        // The picture stays in graphics mode: leaving it would hide the whole
        // program for want of the axis digits. The numbers draw as blanks.
        g.console.line("CANNOT OPEN FILE DIGLET");
        glyphs.file = GlyphFileState::unavailable;
        return;
    }
    std::copy_n(chosen->bytes.begin(), glyph_file_bytes, glyphs.images.begin());
    glyphs.file = GlyphFileState::read;
}

}  // namespace

void draw_glyph(GraphicsSurface& g, DigitGlyphs& glyphs, char ch, std::int16_t x, std::int16_t y) {
    if (ch == ' ') return;
    if (glyphs.file == GlyphFileState::not_read) read_glyph_file(g, glyphs);
    if (ch < '0' || ch > '9') {
        g.raster.put_image(x, y, overflow_mark, ImageTransfer::bitwise_or);
        return;
    }
    const auto index = static_cast<std::size_t>(ch - '0');
    const std::span<const std::uint8_t> block(glyphs.images.data() + index * glyph_block_bytes, glyph_block_bytes);
    g.raster.put_image(x, y, block, ImageTransfer::bitwise_or);
}

}  // namespace ondulor
