/*
 * Drives the shell's drawing calls and the raster beneath them on an in-memory page, then reads
 * single pixels back to see what was painted. Most tests pair all_pixels, for the area that must
 * have changed, with outside_is, for the rest of the page; their rectangles include both corners.
 * Colour, position, line style, font and active page are state kept between calls, so a test sets
 * them before it draws. Text shows letters only after a font has been registered and selected;
 * without one a draw still clears its box. The last tests check the image blocks, the font
 * registry and the font file format directly.
 */
#include "shell/graphics.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/image_block.h"
#include "test_support.h"

namespace ondulor {
namespace {

using testing::all_pixels;
using testing::outside_is;
using testing::Rect;
using testing::Surface;

// A one-face font whose every character is a full 8 × 14 block, so that
// drawn text is easy to find.
std::vector<FontFace> block_font() {
    FontFace face;
    face.name = "block";
    face.cell_height = 14;
    face.first_char = 32;
    face.char_count = 95;
    // One byte per row, 14 rows per character, starting at character 32: the rows of 'A' (65)
    // begin at (65 - 32) * 14 = 462.
    face.rows.assign(95 * 14, 0xFF);
    std::fill(face.rows.begin(), face.rows.begin() + 14, 0);  // the blank stays blank
    // The face is given twice because the tests select "n2", the second face, and that fails when
    // only one is registered.
    return {face, face};
}

// Leaves the raster's colour at the fill colour, so a test that draws in another one has to set it
// afterwards.
void fill_page(Surface& s, int colour) {
    s.raster.set_color(colour);
    s.raster.rectangle(0, 0, 639, 349, true);
}

TEST(DrawText, BoxedText_clearsExactlyItsBox) {
    Surface s;
    fill_page(s, 7);
    set_color(s.g, 12);
    move_to(s.g, 100, 40);
    draw_text(s.g, "ABCDE", 5);
    // The box runs from x to x + 8n with both ends included: five characters from 100 reach column
    // 140, which makes 41 columns, and 16 rows from 40 reach row 55.
    EXPECT_TRUE(all_pixels(s.raster, 0, {100, 40, 140, 55}, 0));  // no font: only the box
    EXPECT_TRUE(outside_is(s.raster, 0, {100, 40, 140, 55}, 7));
    // The box is cleared in colour 0, yet the drawing colour has to be 12 again afterwards.
    EXPECT_EQ(s.raster.color(), 12);
}

TEST(DrawText, ZeroCharacters_clearsOneColumn) {
    Surface s;
    fill_page(s, 7);
    move_to(s.g, 10, 10);
    draw_text(s.g, "ABC", 0);
    // With n = 0 the right edge 10 + 8 * 0 falls on the left one, and since both are included a
    // column 16 rows high is still cleared.
    EXPECT_TRUE(all_pixels(s.raster, 0, {10, 10, 10, 25}, 0));
    EXPECT_TRUE(outside_is(s.raster, 0, {10, 10, 10, 25}, 7));
}

TEST(DrawText, Transparent_drawsOverThePicture) {
    Surface s;
    s.raster.register_fonts(block_font());
    // select_font gives the index of the face or a negative number; without a face the pixel
    // checks below would fail for the wrong reason.
    ASSERT_GE(s.raster.select_font("n2"), 0);
    fill_page(s, 7);
    set_text_transparent(s.g, 1);
    set_color(s.g, 4);
    move_to(s.g, 20, 30);
    draw_text(s.g, "A B", 3);
    EXPECT_TRUE(all_pixels(s.raster, 0, {20, 30, 27, 43}, 4));
    EXPECT_TRUE(all_pixels(s.raster, 0, {28, 30, 35, 45}, 7));  // the blank leaves the picture
    EXPECT_TRUE(all_pixels(s.raster, 0, {36, 30, 43, 43}, 4));
    EXPECT_TRUE(all_pixels(s.raster, 0, {20, 44, 43, 45}, 7));  // below the 14-row cells
    // 20 + 3 * 8 = 44: the blank advances the position like the other characters.
    EXPECT_EQ(s.raster.position().x, 44);                       // advanced past the text
}

TEST(DrawText, StopsAtTheFirstNulButClearsForN) {
    Surface s;
    s.raster.register_fonts(block_font());
    s.raster.select_font("n2");
    fill_page(s, 7);
    set_color(s.g, 4);
    move_to(s.g, 0, 0);
    // The explicit length keeps the nul and the two letters after it in the view; built from the
    // bare literal, it would end after "AB".
    draw_text(s.g, std::string_view("AB\0CD", 5), 5);
    EXPECT_TRUE(all_pixels(s.raster, 0, {0, 0, 15, 13}, 4));
    // The box still covers all five characters, up to column 5 * 8 = 40. These columns held 7, so
    // finding 0 shows that they were cleared and that C and D were not drawn.
    EXPECT_TRUE(all_pixels(s.raster, 0, {16, 0, 40, 15}, 0));
}

TEST(FillCircle, FillsItsBoundingBoxAndKeepsTheColour) {
    Surface s;
    set_color(s.g, 9);
    // A diameter of 7 gives the radius 7 / 2 = 3, hence a box from 50 - 3 to 50 + 3 across and
    // from 60 - 3 to 60 + 3 down.
    fill_circle(s.g, 50, 60, 7, 12);
    EXPECT_EQ(s.raster.color(), 9);
    // The disc reaches every side of (47, 57)–(53, 63) and nothing beyond.
    EXPECT_TRUE(outside_is(s.raster, 0, {47, 57, 53, 63}, 0));
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{47, 60}, {53, 60}, {50, 57}, {50, 63}, {50, 60}})
        EXPECT_EQ(s.raster.pixel(x, y), 12) << x << ", " << y;
    EXPECT_EQ(s.raster.pixel(47, 57), 0);  // corners stay empty
    EXPECT_EQ(s.raster.pixel(53, 63), 0);
}

TEST(FillCircle, EvenDiameterUsesTheTruncatedRadius) {
    Surface s;
    fill_circle(s.g, 100, 100, 8, 15);  // r = 4: box (96, 96)–(104, 104)
    // The box is 9 pixels wide for a diameter of 8, as the centre pixel counts besides the four on
    // either side.
    EXPECT_TRUE(outside_is(s.raster, 0, {96, 96, 104, 104}, 0));
    EXPECT_EQ(s.raster.pixel(96, 100), 15);
    EXPECT_EQ(s.raster.pixel(104, 100), 15);
}

TEST(Lines, MaskDecidesEveryPixelFromTheMostSignificantBit) {
    struct Case {
        std::uint16_t mask;
        std::array<int, 16> expected;
    };
    const Case cases[] = {
        {0x0F0F, {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1}},
        {0xF0F0, {1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0}},
        {0xFFFF, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        Surface s;
        set_color(s.g, 14);
        set_line_style(s.g, c.mask);
        move_to(s.g, 10, 5);
        line_to(s.g, 41, 5);  // 32 pixels: the pattern twice
        // Pixel i follows bit 15 - i % 16 of the mask. The line starts at column 10, which is no
        // multiple of 16, so the test also shows that the pattern is counted from the line's start
        // and not from the page's edge.
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(s.raster.pixel(10 + i, 5), c.expected[static_cast<std::size_t>(i % 16)] ? 14 : 0)
                << std::hex << c.mask << " pixel " << std::dec << i;
        EXPECT_EQ(s.raster.position().x, 41);
    }
}

TEST(Polyline, OnePointOnlyMoves) {
    Surface s;
    set_color(s.g, 15);
    const ScreenPoint one[] = {{30, 40}};
    polyline(s.g, one);
    // A rectangle whose right and bottom lie before its left and top holds no pixel, so "outside"
    // is the whole page.
    EXPECT_TRUE(outside_is(s.raster, 0, {0, 0, -1, -1}, 0));
    EXPECT_EQ(s.raster.position().x, 30);
    EXPECT_EQ(s.raster.position().y, 40);
}

TEST(Polyline, DrawsThroughEveryPoint) {
    Surface s;
    set_color(s.g, 15);
    const ScreenPoint points[] = {{10, 10}, {20, 10}, {20, 20}};
    polyline(s.g, points);
    EXPECT_TRUE(all_pixels(s.raster, 0, {10, 10, 20, 10}, 15));
    EXPECT_TRUE(all_pixels(s.raster, 0, {20, 10, 20, 20}, 15));
    // (15, 15) lies on the straight way from the last point back to the first, so this shows that
    // the figure is not closed.
    EXPECT_EQ(s.raster.pixel(15, 15), 0);
}

TEST(Rectangle, CornersInclusiveOutlineAndFill) {
    Surface s;
    set_color(s.g, 3);
    rectangle(s.g, 12, 8, 5, 2, false);  // corners in either order
    EXPECT_TRUE(all_pixels(s.raster, 0, {5, 2, 12, 2}, 3));
    EXPECT_TRUE(all_pixels(s.raster, 0, {5, 8, 12, 8}, 3));
    EXPECT_TRUE(all_pixels(s.raster, 0, {5, 2, 5, 8}, 3));
    EXPECT_TRUE(all_pixels(s.raster, 0, {12, 2, 12, 8}, 3));
    // The inside is looked at before the filled rectangle goes over the same place; afterwards
    // outline and fill could not be told apart.
    EXPECT_TRUE(all_pixels(s.raster, 0, {6, 3, 11, 7}, 0));
    rectangle(s.g, 5, 2, 12, 8, true);
    EXPECT_TRUE(all_pixels(s.raster, 0, {5, 2, 12, 8}, 3));
    EXPECT_TRUE(outside_is(s.raster, 0, {5, 2, 12, 8}, 0));
}

TEST(Clipping, EveryPrimitiveStopsAtEveryEdge) {
    Surface s;
    s.raster.register_fonts(block_font());
    s.raster.select_font("n2");
    set_color(s.g, 15);
    // Far outside, across each edge, and wholly off the page: nothing may fault.
    rectangle(s.g, -50, -50, 700, 400, false);
    rectangle(s.g, -30000, -30000, 30000, 30000, true);
    // A colour other than the 15 that now covers the page, so the lines and letters can be
    // recognised by their pixels.
    set_color(s.g, 5);
    move_to(s.g, -100, 175);
    line_to(s.g, 800, 175);
    move_to(s.g, 320, -100);
    line_to(s.g, 320, 500);
    // The first cell ends at column 637 and the second starts at 638, so two of its columns remain
    // on the page.
    move_to(s.g, 630, 300);
    draw_text(s.g, "XXXX", 4);
    // The third cell covers columns -4 to 3, and row 0 is the sixth row of the text, so (0, 0)
    // belongs to a letter.
    move_to(s.g, -20, -5);
    draw_text(s.g, "XXXX", 4);
    EXPECT_EQ(s.raster.pixel(0, 0), 5);  // the text cell cut at the top left
    // This disc paints over the corner, which is why the letter's pixel there is checked before
    // it.
    fill_circle(s.g, 0, 0, 40, 6);
    fill_circle(s.g, 639, 349, 40, 6);
    // Reading beside the page gives -1, which is no colour, and does not wrap into a neighbouring
    // row.
    EXPECT_EQ(s.raster.pixel(-1, 0), -1);
    EXPECT_EQ(s.raster.pixel(640, 0), -1);
    EXPECT_EQ(s.raster.pixel(0, 350), -1);
    EXPECT_EQ(s.raster.pixel(100, 175), 5);
    EXPECT_EQ(s.raster.pixel(0, 175), 5);
    EXPECT_EQ(s.raster.pixel(639, 175), 5);
    EXPECT_EQ(s.raster.pixel(320, 0), 5);
    EXPECT_EQ(s.raster.pixel(320, 349), 5);
    EXPECT_EQ(s.raster.pixel(0, 0), 6);
    EXPECT_EQ(s.raster.pixel(639, 349), 6);
    EXPECT_EQ(s.raster.pixel(639, 300), 5);  // the text cell cut at the right edge
}

TEST(Pages, DrawingGoesToTheActivePageOnly) {
    Surface s;
    set_active_page(s.g, 1);
    set_color(s.g, 2);
    rectangle(s.g, 0, 0, 9, 9, true);
    // Page 0 is still the one shown at this point, yet the rectangle must have gone to page 1.
    EXPECT_EQ(s.raster.page_pixel(1, 5, 5), 2);
    EXPECT_EQ(s.raster.page_pixel(0, 5, 5), 0);
    set_visual_page(s.g, 1);
    EXPECT_EQ(s.raster.visual_page(), 1);
    EXPECT_EQ(s.raster.active_page(), 1);
    clear_screen(s.g);
    EXPECT_EQ(s.raster.page_pixel(1, 5, 5), 0);
}

TEST(ImageBlocks, EightByEightIsThirtySixBytes) {
    // Four bytes of width and height, then for each row four planes, each rounded up to whole
    // bytes: 4 + 8 * 4 * 1 = 36 here, and 4 + 1 * 4 * 2 = 12 for nine pixels in one row.
    EXPECT_EQ(image_block_size(8, 8), 36u);
    EXPECT_EQ(image_block_size(9, 1), 12u);
    std::vector<std::uint8_t> pixels(64);
    for (std::size_t i = 0; i < 64; ++i) pixels[i] = static_cast<std::uint8_t>(i % 16);
    const auto block = encode_image_block(8, 8, pixels);
    ASSERT_EQ(block.size(), 36u);
    EXPECT_EQ(block[0], 8);
    EXPECT_EQ(block[1], 0);
    EXPECT_EQ(block[2], 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(image_block_pixel(block, x, y), (y * 8 + x) % 16);
}

TEST(ImageBlocks, OrAndXorCombineWithThePage) {
    Surface s;
    fill_page(s, 0b0101);
    const std::vector<std::uint8_t> pixels = {0b0011, 0b1000, 0b0000, 0b0101};
    const auto block = encode_image_block(2, 2, pixels);
    // The page holds 0101 everywhere, so OR gives 0101 | 0011 = 0111 and 0101 | 1000 = 1101, while
    // a 0000 pixel changes nothing.
    s.raster.put_image(10, 20, block, ImageTransfer::bitwise_or);
    EXPECT_EQ(s.raster.pixel(10, 20), 0b0111);
    EXPECT_EQ(s.raster.pixel(11, 20), 0b1101);
    EXPECT_EQ(s.raster.pixel(10, 21), 0b0101);
    EXPECT_EQ(s.raster.pixel(11, 21), 0b0101);
    // XOR on an untouched part of the page: 0101 ^ 0011 = 0110, and equal values cancel to 0000.
    s.raster.put_image(30, 20, block, ImageTransfer::bitwise_xor);
    EXPECT_EQ(s.raster.pixel(30, 20), 0b0110);
    EXPECT_EQ(s.raster.pixel(31, 20), 0b1101);
    EXPECT_EQ(s.raster.pixel(30, 21), 0b0101);
    EXPECT_EQ(s.raster.pixel(31, 21), 0b0000);
    s.raster.put_image(30, 20, block, ImageTransfer::bitwise_xor);  // XOR twice restores
    EXPECT_TRUE(all_pixels(s.raster, 0, {30, 20, 31, 21}, 0b0101));
    EXPECT_TRUE(all_pixels(s.raster, 0, {12, 20, 29, 21}, 0b0101));
}

TEST(ImageBlocks, ClippedAndShortBlocksAreSafe) {
    Surface s;
    std::vector<std::uint8_t> pixels(16 * 16, 9);
    auto block = encode_image_block(16, 16, pixels);
    // Only columns 632 to 639 and rows 345 to 349 of the block fall on the page. The next call is
    // cut at the top left, where the block's last pixel lands on (7, 7).
    s.raster.put_image(632, 345, block, ImageTransfer::bitwise_or);
    s.raster.put_image(-8, -8, block, ImageTransfer::bitwise_or);
    EXPECT_EQ(s.raster.pixel(639, 349), 9);
    EXPECT_EQ(s.raster.pixel(7, 7), 9);
    EXPECT_EQ(s.raster.pixel(8, 8), 0);
    // A row of 16 pixels takes 4 * 2 = 8 bytes, so the 16 bytes after the header are rows 0 and 1.
    // Row 10 must be left unpainted and not read from beyond the end.
    block.resize(20);  // header claims 16 rows, bytes hold barely two
    s.raster.put_image(100, 100, block, ImageTransfer::bitwise_or);
    EXPECT_EQ(s.raster.pixel(100, 100), 9);
    EXPECT_EQ(s.raster.pixel(100, 110), 0);
    // One byte is shorter than the header itself; the call just has to return.
    const std::uint8_t tiny[] = {1};
    s.raster.put_image(200, 200, tiny, ImageTransfer::bitwise_xor);
}

TEST(Fonts, NoFontFile_saysSoAndGoesOn) {
    Surface s(DataFiles{{"/nonexistent-directory"}});
    load_fonts(s.g);
    EXPECT_EQ(s.console_text.str(), "cant find font file\n");
    EXPECT_FALSE(s.raster.font_selected());
    move_to(s.g, 0, 0);
    draw_text(s.g, "abc", 3);  // still draws its box, without letters
    // 3 * 8 = 24: the position moves on even when no letter could be drawn.
    EXPECT_EQ(s.raster.position().x, 24);
}

TEST(Fonts, SelectingTheSecondFaceNeedsTwo) {
    Raster raster;
    auto faces = block_font();
    faces.resize(1);
    EXPECT_EQ(raster.register_fonts(faces), 1);
    EXPECT_LT(raster.select_font("n2                  "), 0);
    // Registering adds to the faces already there, so the same single face a second time makes
    // two, and "n2" can then be selected as index 1.
    EXPECT_EQ(raster.register_fonts(faces), 2);
    EXPECT_EQ(raster.select_font("n2                  "), 1);
    EXPECT_LT(raster.select_font("x2"), 0);
    raster.unregister_fonts();
    EXPECT_FALSE(raster.font_selected());
    EXPECT_EQ(raster.register_fonts({}), -1);
}

TEST(FontFiles, RoundTripAndRejectDamage) {
    const auto faces = block_font();
    const auto bytes = encode_font_file(faces);
    const auto parsed = parse_font_file(bytes);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[1].cell_height, 14);
    EXPECT_EQ((*parsed)[1].row_bits('A', 3), 0xFF);
    EXPECT_EQ((*parsed)[1].row_bits(' ', 3), 0x00);
    // The face covers characters 32 to 126; a code beyond them reads as an empty row.
    EXPECT_EQ((*parsed)[1].row_bits(200, 3), 0x00);
    // Cut short, grown, wrong magic, and an impossible cell height.
    auto cut = bytes;
    // The length has to match exactly: one byte too few is refused, and so is one too many. Each
    // case damages a fresh copy of the bytes, so it shows one fault alone.
    cut.pop_back();
    EXPECT_FALSE(parse_font_file(cut));
    auto grown = bytes;
    grown.push_back(0);
    EXPECT_FALSE(parse_font_file(grown));
    auto magic = bytes;
    magic[0] = 'X';
    EXPECT_FALSE(parse_font_file(magic));
    auto tall = bytes;
    tall[7] = 17;
    EXPECT_FALSE(parse_font_file(tall));
    EXPECT_FALSE(parse_font_file({}));
}

}  // namespace
}  // namespace ondulor
