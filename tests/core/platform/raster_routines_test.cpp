// The fast drawing routines against the general ones they stand for: the
// same random drawing on two rasters, one with each, gives the same pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/font_file.h"
#include "platform/raster.h"

namespace ondulor {
namespace {

// Random glyphs, some codes missing, and a last glyph cut short so that
// row_bits answers part of it with zeros.
std::vector<FontFace> random_font(std::mt19937& engine) {
    FontFace face;
    face.name = "random";
    face.cell_height = 16;
    face.first_char = 20;
    face.char_count = 200;
    // 199 whole glyphs of 16 rows and 9 rows of the last one: codes 20 to 218 are complete, 219
    // lacks its lower 7 rows, and codes outside 20 to 219 have no glyph.
    face.rows.resize(199 * 16 + 9);
    for (std::uint8_t& row : face.rows) row = static_cast<std::uint8_t>(engine());
    return {face, face};
}

// Ends often off the page, often on its edges, and runs along a row or a column.
int coordinate(std::mt19937& engine, int size) {
    switch (engine() % 4) {
        // Start, middle or end of the range, moved by -1, 0 or 1. For a size of 640 that gives
        // values around 0, 319 and 639, including -1 and 640 just off the page.
        case 0: return static_cast<int>(engine() % 3) * (size - 1) / 2 + static_cast<int>(engine() % 3) - 1;
        case 1: return static_cast<int>(engine() % static_cast<unsigned>(size + 200)) - 100;
        default: return static_cast<int>(engine() % static_cast<unsigned>(size));
    }
}

// One drawing operation with its random values already fixed. Taking them from the engine inside
// draw would advance it between the two rasters, and they would get different drawings.
struct Step {
    int what;
    int x1, y1, x2, y2;
    int colour;
    std::uint16_t mask;
    std::string text;
};

Step random_step(std::mt19937& engine) {
    Step s{};
    s.what = static_cast<int>(engine() % 5);
    s.x1 = coordinate(engine, screen_width);
    s.y1 = coordinate(engine, screen_height);
    // Reusing the first coordinate a third of the time gives vertical lines here and horizontal
    // ones below; when both are reused, the figure shrinks to a single point.
    s.x2 = engine() % 3 == 0 ? s.x1 : coordinate(engine, screen_width);
    s.y2 = engine() % 3 == 0 ? s.y1 : coordinate(engine, screen_height);
    s.colour = static_cast<int>(engine() % 16);
    s.mask = engine() % 2 ? std::uint16_t{0xFFFF} : static_cast<std::uint16_t>(engine());
    // Up to 11 characters of arbitrary value, so zero bytes and codes without a glyph occur in the
    // text too.
    for (auto k = static_cast<unsigned>(engine() % 12); k > 0; --k) s.text.push_back(static_cast<char>(engine()));
    return s;
}

void draw(Raster& raster, const Step& s) {
    raster.set_color(s.colour);
    raster.set_line_mask(s.mask);
    switch (s.what) {
        case 0:
        case 1:
            raster.move_to(s.x1, s.y1);
            raster.line_to(s.x2, s.y2);
            break;
        case 2: raster.rectangle(s.x1, s.y1, s.x2, s.y2, true); break;
        case 3: raster.rectangle(s.x1, s.y1, s.x2, s.y2, false); break;
        default:
            raster.move_to(s.x1, s.y1);
            raster.out_text(s.text);
    }
}

::testing::AssertionResult same_pages(const Raster& fast, const Raster& general) {
    // Stops at the first difference, going by page, then row, then column, so the message names
    // the topmost wrong pixel of the first page that differs.
    for (int page = 0; page < page_count; ++page)
        for (int y = 0; y < screen_height; ++y)
            for (int x = 0; x < screen_width; ++x)
                if (fast.page_pixel(page, x, y) != general.page_pixel(page, x, y))
                    return ::testing::AssertionFailure()
                           << "page " << page << " pixel (" << x << ", " << y << ") is " << fast.page_pixel(page, x, y)
                           << ", the general routines give " << general.page_pixel(page, x, y);
    return ::testing::AssertionSuccess();
}

TEST(DrawingRoutines, FastGiveTheGeneralPixels_randomLinesBoxesAndText) {
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 engine(seed);
        Raster fast;
        Raster general;
        general.set_drawing_routines(DrawingRoutines::general);
        // A new raster has to start on the fast routines. Otherwise both would run the general
        // ones, and the comparison would prove nothing.
        ASSERT_EQ(fast.drawing_routines(), DrawingRoutines::fast);
        const std::vector<FontFace> font = random_font(engine);
        for (Raster* r : {&fast, &general}) {
            r->register_fonts(font);
            r->select_font("n2");
        }
        for (int k = 0; k < 3000; ++k) {
            const Step step = random_step(engine);
            for (Raster* r : {&fast, &general}) {
                // Steps 0, 7, 14 and so on go to page 1, so both pages receive drawings and a
                // routine that writes to the wrong page is found.
                r->set_active_page(k % 7 == 0 ? 1 : 0);
                draw(*r, step);
            }
            // The position is compared after each step because a wrong one would displace later
            // drawing. The pixels are compared once per seed, since that walks through both whole
            // pages.
            ASSERT_EQ(fast.position().x, general.position().x) << "step " << k;
            ASSERT_EQ(fast.position().y, general.position().y) << "step " << k;
        }
        EXPECT_TRUE(same_pages(fast, general)) << "seed " << seed;
        // The generation of a page must agree as well, even where the pixels already do.
        EXPECT_EQ(fast.page_generation(0), general.page_generation(0));
        EXPECT_EQ(fast.page_generation(1), general.page_generation(1));
    }
}

// Text without a selected font draws nothing and still advances, either way.
TEST(DrawingRoutines, TextWithoutAFont_advancesAlike) {
    Raster fast;
    Raster general;
    general.set_drawing_routines(DrawingRoutines::general);
    // No font is registered or selected on either raster, and colour and line mask keep the values
    // of a new one.
    for (Raster* r : {&fast, &general}) {
        r->move_to(5, 5);
        r->out_text("abc");
    }
    EXPECT_EQ(fast.position().x, general.position().x);
    EXPECT_TRUE(same_pages(fast, general));
}

}  // namespace
}  // namespace ondulor
