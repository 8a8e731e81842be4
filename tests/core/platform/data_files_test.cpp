// The data files the build generates: the font file, the digit glyphs "DIGn"
// and the title pictures "fign", read the way the program reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_files.h"
#include "platform/font_file.h"
#include "platform/image_block.h"
#include "platform/raster.h"
#include "platform_support.h"

namespace ondulor {
namespace {

using testing::build_data_files;

// Gives an empty vector on failure, because a fatal ASSERT cannot be used in a function that
// returns a value. A file that is found but cannot be read adds no failure here; the callers' size
// checks catch it.
std::vector<std::uint8_t> data_file(std::string_view name) {
    const auto path = find_data_file(build_data_files(), name);
    if (!path) {
        ADD_FAILURE() << "no data file " << name << " in " << ONDULOR_TEST_DATA_DIR;
        return {};
    }
    return read_whole_file(*path).value_or(std::vector<std::uint8_t>{});
}

// ---------------------------------------------------------------- fonts

std::vector<FontFace> font_faces() {
    // Exactly one font file is expected, so a stray second one is a failure too. An unreadable or
    // unparsable file gives an empty list without a message, which is why each caller asserts on
    // the faces before indexing them.
    const auto paths = find_font_files(build_data_files());
    if (paths.size() != 1) {
        ADD_FAILURE() << "expected one font file, found " << paths.size();
        return {};
    }
    const auto bytes = read_whole_file(paths.front());
    if (!bytes) return {};
    return parse_font_file(*bytes).value_or(std::vector<FontFace>{});
}

// Where a face's letters stand: first row of capitals, first row of the
// x-height, and the baseline (the last ink row of letters without descenders).
struct FaceLayout {
    // Index into the list from font_faces(), so the order of the faces in the file matters. Rows
    // count from 0 at the top: in face 1 capitals fill rows 2 to 10, small letters rows 5 to 10,
    // and rows 11 to 13 are left for descenders.
    int face;
    int height;
    int cap_top;
    int x_top;
    int baseline;
};
constexpr FaceLayout face_layouts[] = {
    {0, 8, 0, 2, 6},
    {1, 14, 2, 5, 10},
};

// Both stay −1 when nothing is drawn. No expected row is negative, so a blank glyph fails the
// comparisons instead of passing by chance.
struct InkRows {
    int top = -1;
    int bottom = -1;
};

InkRows ink_rows(const FontFace& face, char c) {
    InkRows rows;
    for (int r = 0; r < face.cell_height; ++r)
        if (face.row_bits(c, r) != 0) {
            // The top is set once, at the first row with ink, while the bottom moves down with
            // every further one. Empty rows in between, as under the dot of an i, do not end the
            // search.
            if (rows.top < 0) rows.top = r;
            rows.bottom = r;
        }
    return rows;
}

// One byte per row holds the full 8-pixel width, so two glyphs are equal as vectors exactly when
// they look the same.
std::vector<std::uint8_t> glyph(const FontFace& face, int c) {
    std::vector<std::uint8_t> rows;
    for (int r = 0; r < face.cell_height; ++r) rows.push_back(face.row_bits(c, r));
    return rows;
}

TEST(FontFile, HoldsTheSmallAndTheScreenFaceForPrintableAscii) {
    const auto faces = font_faces();
    ASSERT_EQ(faces.size(), 2u);
    for (const FaceLayout& layout : face_layouts) {
        const FontFace& face = faces[static_cast<std::size_t>(layout.face)];
        EXPECT_EQ(face.cell_width, 8);
        EXPECT_EQ(face.cell_height, layout.height);
        EXPECT_EQ(face.first_char, 32);
        // 95 characters from 32 on end at 126, the upper limit of the character loops below.
        EXPECT_EQ(face.char_count, 95);
    }
}

TEST(FontFile, ScreenSelectionPicksTheEightByFourteenFace) {
    const auto faces = font_faces();
    ASSERT_FALSE(faces.empty());
    Raster raster;
    // The faces must be registered before one can be selected by name.
    ASSERT_EQ(raster.register_fonts(faces), 2);
    // Fatal on failure, because the next line dereferences the selected font.
    ASSERT_GE(raster.select_font("n2                  "), 0);
    EXPECT_EQ(raster.selected_font()->cell_height, 14);
}

TEST(FontFile, EveryCharacterIsDrawnAndDistinct) {
    const auto faces = font_faces();
    ASSERT_EQ(faces.size(), 2u);
    for (const FontFace& face : faces) {
        // A new set for each face: a glyph has to be unique within its own face only.
        std::set<std::vector<std::uint8_t>> seen;
        for (int c = 32; c <= 126; ++c) {
            const auto bits = glyph(face, c);
            const bool blank = std::all_of(bits.begin(), bits.end(), [](std::uint8_t b) { return b == 0; });
            // Works both ways: the space must be empty and every other character must have ink.
            EXPECT_EQ(blank, c == ' ') << face.name << " '" << static_cast<char>(c) << "'";
            EXPECT_TRUE(seen.insert(bits).second)
                << face.name << " '" << static_cast<char>(c) << "' looks like another character";
        }
    }
}

// Column 7 stays empty so that neighbouring letters never touch; only the
// underscore runs through, so that underscores join into a line.
TEST(FontFile, LastColumnIsEmptyExceptForTheUnderscore) {
    const auto faces = font_faces();
    ASSERT_EQ(faces.size(), 2u);
    for (const FontFace& face : faces)
        for (int c = 33; c <= 126; ++c) {
            if (c == '_') continue;
            // Bit 0 of a row is the rightmost of its 8 pixels, which is column 7.
            for (int r = 0; r < face.cell_height; ++r)
                EXPECT_EQ(face.row_bits(c, r) & 1, 0)
                    << face.name << " '" << static_cast<char>(c) << "' row " << r;
        }
}

// Lines of screen text are 16 pixels apart; an empty top row keeps a
// descender from touching the capital below it.
TEST(FontFile, ScreenFaceLeavesTheTopRowEmpty) {
    // Only the 14-row face is held to this. In the 8-row face capitals start at row 0, so the same
    // check would fail there.
    const auto faces = font_faces();
    ASSERT_EQ(faces.size(), 2u);
    for (int c = 32; c <= 126; ++c)
        EXPECT_EQ(faces[1].row_bits(c, 0), 0) << "'" << static_cast<char>(c) << "'";
}

TEST(FontFile, LettersAndDigitsShareCapHeightXHeightAndBaseline) {
    const auto faces = font_faces();
    ASSERT_EQ(faces.size(), 2u);
    constexpr std::string_view capitals_and_digits = "ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789";  // Q has a tail
    // Of the small letters, f, i and t stand in none of the three lists, so their heights are not
    // checked here.
    constexpr std::string_view x_height_letters = "acemnorsuvwxz";
    constexpr std::string_view ascenders = "bdhkl";
    constexpr std::string_view descenders = "gjpqy";
    for (const FaceLayout& layout : face_layouts) {
        const FontFace& face = faces[static_cast<std::size_t>(layout.face)];
        for (const char c : capitals_and_digits) {
            EXPECT_EQ(ink_rows(face, c).top, layout.cap_top) << face.name << " '" << c << "'";
            EXPECT_EQ(ink_rows(face, c).bottom, layout.baseline) << face.name << " '" << c << "'";
        }
        for (const char c : x_height_letters) {
            EXPECT_EQ(ink_rows(face, c).top, layout.x_top) << face.name << " '" << c << "'";
            EXPECT_EQ(ink_rows(face, c).bottom, layout.baseline) << face.name << " '" << c << "'";
        }
        for (const char c : ascenders) {
            EXPECT_EQ(ink_rows(face, c).top, layout.cap_top) << face.name << " '" << c << "'";
            EXPECT_EQ(ink_rows(face, c).bottom, layout.baseline) << face.name << " '" << c << "'";
        }
        // Descenders must reach the very last row of the cell, 7 in the small face and 13 in the
        // screen face. Their top row is not compared.
        for (const char c : descenders)
            EXPECT_EQ(ink_rows(face, c).bottom, layout.height - 1) << face.name << " '" << c << "'";
    }
}

// ---------------------------------------------------------------- digit glyphs

constexpr std::size_t glyph_bytes = 36;
constexpr int glyph_gap_column = 5;  // glyphs are placed 6 apart: columns 0 … 4 are the digit's
constexpr int glyph_baseline = 7;    // the labels' decimal point goes on this row

TEST(DigitGlyphs, TenEightByEightWhiteDigitsInTheirCells) {
    const auto file = data_file("DIGn");
    // Ten blocks of 36 bytes follow each other without a gap, so digit 3 starts at byte 108. The
    // exact size also keeps the subspan calls below in range.
    ASSERT_EQ(file.size(), 360u);
    std::set<std::vector<int>> seen;
    // Empty until digit 0 has been measured; its top row is then the standard for the other nine.
    std::optional<int> common_top;
    for (int digit = 0; digit < 10; ++digit) {
        const auto block = std::span(file).subspan(static_cast<std::size_t>(digit) * glyph_bytes, glyph_bytes);
        const ImageSize size = image_block_dimensions(block);
        ASSERT_EQ(size.width, 8) << digit;
        ASSERT_EQ(size.height, 8) << digit;
        std::vector<int> pixels;
        InkRows rows;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int colour = image_block_pixel(block, x, y);
                pixels.push_back(colour);
                EXPECT_TRUE(colour == 0 || colour == 15) << "digit " << digit << " (" << x << ", " << y << ")";
                // At a spacing of 6, columns 6 and 7 of one cell lie over columns 0 and 1 of the
                // next digit, and column 5 is the gap between them.
                if (x >= glyph_gap_column) {
                    EXPECT_EQ(colour, 0) << "digit " << digit << " reaches column " << x;
                }
                if (colour != 0) {
                    if (rows.top < 0) rows.top = y;
                    rows.bottom = y;
                }
            }
        // Also catches a digit without ink, whose bottom would still be −1.
        EXPECT_EQ(rows.bottom, glyph_baseline) << "digit " << digit;
        if (!common_top) common_top = rows.top;
        EXPECT_EQ(rows.top, *common_top) << "digit " << digit << " is not as tall as digit 0";
        EXPECT_TRUE(seen.insert(pixels).second) << "digit " << digit << " looks like another digit";
    }
}

// ---------------------------------------------------------------- title pictures

constexpr std::size_t picture_record = 1100;

struct Placed {
    int x, y, width, height;
    // The last column covered, not the one after it: x = 45 with width 10 gives 54. The
    // comparisons below depend on this.
    int right() const { return x + width - 1; }
    int bottom() const { return y + height - 1; }
};

TEST(TitlePictures, ThreeRecordsEachOneImageBlockPaddedWithZeros) {
    const auto path = find_data_file(build_data_files(), "fign");
    ASSERT_TRUE(path);
    EXPECT_EQ(read_whole_file(*path)->size(), 3 * picture_record);
    // read_record counts records from 1.
    for (int r = 1; r <= 3; ++r) {
        const auto record = read_record(*path, picture_record, r);
        ASSERT_TRUE(record) << r;
        ASSERT_EQ(record->size(), picture_record) << r;
        const ImageSize size = image_block_dimensions(*record);
        ASSERT_GT(size.width, 0) << r;
        ASSERT_GT(size.height, 0) << r;
        const std::size_t used = image_block_size(size.width, size.height);
        // Fatal, because the iterator record->begin() + used would otherwise point past the end of
        // the record.
        ASSERT_LE(used, picture_record) << r;
        EXPECT_TRUE(std::all_of(record->begin() + static_cast<std::ptrdiff_t>(used), record->end(),
                                [](std::uint8_t b) { return b == 0; }))
            << "record " << r << " has bytes after its image block";
        bool ink = false;
        // Both loop conditions test ink, so the search stops at the first pixel that is not colour
        // 0.
        for (int y = 0; y < size.height && !ink; ++y)
            for (int x = 0; x < size.width && !ink; ++x) ink = image_block_pixel(*record, x, y) != 0;
        EXPECT_TRUE(ink) << "record " << r << " is black";
    }
}

// The title page places the pictures by the second picture's width low byte,
// read as a signed byte w, at x = 45, 65 + w, 575 − 2w (2w a signed byte too)
// and 595 − w; they must stay inside the inner frame, clear of the central
// animation and of each other.
TEST(TitlePictures, PlacesOnTheTitlePageStayInsideTheFrameAndApart) {
    const auto file = data_file("fign");
    ASSERT_EQ(file.size(), 3 * picture_record);
    const auto record = [&](int r) {
        // A view into file, not a copy, numbered from 1 like read_record. The size check above
        // keeps all three records in range.
        return std::span(file).subspan(static_cast<std::size_t>(r - 1) * picture_record, picture_record);
    };
    const ImageSize p2 = image_block_dimensions(record(2));
    // 2 · 63 = 126 still fits. A width of 64 would give 128, which wraps to −128 and would move
    // the right-hand copy to x = 703.
    ASSERT_LE(p2.width, 63) << "twice the width must fit a signed byte";
    const auto w = static_cast<std::int8_t>(record(2)[0]);
    const auto twice_w = static_cast<std::int8_t>(2 * w);
    // The positions are computed from the raw byte but the extents from the decoded size; this
    // makes sure that both speak of the same width.
    ASSERT_EQ(w, p2.width);

    const auto placed = [&](int r, int x) {
        const ImageSize s = image_block_dimensions(record(r));
        return Placed{x, 100, s.width, s.height};
    };
    // The second picture appears twice. With w = 40 the four stand at x = 45, 105, 495 and 555.
    // The right-hand copy ends at 574 − w, which leaves 20 free columns before the third picture
    // whatever w is.
    const std::array<Placed, 4> pictures = {placed(1, 45), placed(2, 65 + w), placed(2, 575 - twice_w),
                                            placed(3, 595 - w)};
    // The comparisons are strict, so a picture may not even touch these rows and columns.
    constexpr int inner_left = 4, inner_top = 24, inner_right = 636, inner_bottom = 346;
    // This limit is tighter than the signed byte: 575 − 2w must exceed 474, so the second picture
    // can be at most 50 wide. At 51 its right-hand copy would start at 473.
    constexpr int centre_left = 169, centre_right = 474;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Placed& p = pictures[i];
        EXPECT_GT(p.x, inner_left) << i;
        EXPECT_GT(p.y, inner_top) << i;
        EXPECT_LT(p.right(), inner_right) << i;
        EXPECT_LT(p.bottom(), inner_bottom) << i;
        EXPECT_TRUE(p.right() < centre_left || p.x > centre_right) << "picture " << i << " runs into the centre";
        // Compares with earlier pictures only, so each of the six pairs is tested once and none
        // with itself.
        for (std::size_t j = 0; j < i; ++j) {
            const Placed& q = pictures[j];
            // All four pictures have their top at row 100, so for pictures with any height only
            // the two horizontal conditions can keep them apart.
            const bool apart = p.right() < q.x || q.right() < p.x || p.bottom() < q.y || q.bottom() < p.y;
            EXPECT_TRUE(apart) << "pictures " << j << " and " << i << " overlap";
        }
    }
}

}  // namespace
}  // namespace ondulor
