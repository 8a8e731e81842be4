#include "views/key_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/menu.h"
#include "test_support.h"
#include "process_kind_print.h"

namespace ondulor {
namespace {

using testing::all_pixels;
using testing::Surface;

using testing::read_text;
using testing::use_code_font;

// Colour of the first lit pixel of the cell at (x, y), or 0.
int cell_colour(const Raster& raster, int page, int x, int y) {
    // Looks along pixel row y only, not the whole cell, so a blank gives 0.
    for (int c = 0; c < 8; ++c)
        if (const int colour = raster.page_pixel(page, x + c, y); colour != 0) return colour;
    return 0;
}

std::string padded(std::string text) {
    // 72 cells of 8 pixels from x = 4 end just before x = 580. A longer text would be cut here.
    text.resize(72, ' ');
    return text;
}

const std::string line_3 = padded("                       F3-print  F4-  zoom  F5-total  ESC-exit");

TEST(KeyLine, TerminatedOverLine3_keepsTheKeysOnItsRight) {
    Surface s;
    use_code_font(s);
    KeyLineTable table;
    show_key_line(s.g, table, 3, ProcessKind::free_movement);
    show_key_line(s.g, table, 9, ProcessKind::free_movement);
    for (int page = 0; page <= 1; ++page) {
        EXPECT_EQ(read_text(s.raster, page, 4, 335, 19), "Program terminated ") << page;
        EXPECT_EQ(read_text(s.raster, page, 156, 335, 53), line_3.substr(19)) << page;
        EXPECT_EQ(read_text(s.raster, page, 188, 335, 8), "F3-print") << page;
        EXPECT_EQ(cell_colour(s.raster, page, 4, 335), 10) << page;
        EXPECT_EQ(cell_colour(s.raster, page, 188, 335), 11) << page;
    }
    EXPECT_EQ(s.raster.active_page(), 1);
}

TEST(KeyLine, LineReplacesTheWholePreviousLine) {
    Surface s;
    use_code_font(s);
    KeyLineTable table;
    show_key_line(s.g, table, 2, ProcessKind::free_movement);
    show_key_line(s.g, table, 1, ProcessKind::free_movement);
    for (int page = 0; page <= 1; ++page) {
        EXPECT_EQ(read_text(s.raster, page, 4, 335, 72), padded("                       F1 - stop   ESC - exit"));
        EXPECT_EQ(cell_colour(s.raster, page, 4 + 8 * 23, 335), 11);
    }
}

TEST(KeyLine, Lines14And15FollowTheLastProcess6Or7) {
    const std::string decay_14 =
        padded("  F1-continue  F3-print  F4-  zoom  F5-total  ESC -exit  F6-time plot");
    const std::string tunnelling_14 =
        padded("  F1-continue  F3-print  F4-  zoom  F5-total  ESC-exit  F9-spectrum");
    const std::string tunnelling_15 =
        padded("  F1-continue  F3-print  F4-unzoom  F5-total  ESC-exit  F9-spectrum");
    Surface s;
    use_code_font(s);
    KeyLineTable table;
    show_key_line(s.g, table, 14, ProcessKind::bound_state_decay);
    EXPECT_EQ(read_text(s.raster, 0, 4, 335, 72), decay_14);
    show_key_line(s.g, table, 14, ProcessKind::resonance_tunnelling);  // the call itself rewrites 14 and 15
    EXPECT_EQ(read_text(s.raster, 0, 4, 335, 72), tunnelling_14);
    show_key_line(s.g, table, 15, ProcessKind::free_movement);  // other processes leave them as they are
    EXPECT_EQ(read_text(s.raster, 1, 4, 335, 72), tunnelling_15);
}

TEST(KeyLine, Line14BeforeAnyProcess6Or7_onlyClearsItsBox) {
    Surface s;
    use_code_font(s);
    for (int page = 0; page <= 1; ++page) {
        s.raster.set_active_page(page);
        // Both pages are first filled with colour 7, so that the cleared box can be told from the
        // untouched pixels around it.
        s.raster.set_color(7);
        s.raster.rectangle(0, 0, 639, 349, true);
    }
    KeyLineTable table;
    show_key_line(s.g, table, 14, ProcessKind::free_movement);
    for (int page = 0; page <= 1; ++page) {
        EXPECT_TRUE(all_pixels(s.raster, page, {4, 335, 580, 349}, 0)) << page;
        EXPECT_TRUE(all_pixels(s.raster, page, {0, 334, 639, 334}, 7)) << page;
        EXPECT_TRUE(all_pixels(s.raster, page, {581, 335, 639, 349}, 7)) << page;
    }
}

TEST(ProcessTitle, LongNameOnBothPages) {
    for (const ProcessKind kind : all_processes) {
        // A new surface for each process keeps the title drawn before from being read as part of
        // this one.
        Surface s;
    use_code_font(s);
        KeyLineTable table;
        show_process_title(s.g, table, kind);
        for (int page = 0; page <= 1; ++page) {
            EXPECT_EQ(read_text(s.raster, page, 86, 309, 50), process_long_names[menu_row(kind)])
                << kind;
            // Leading blanks have no lit pixel, so the colour is taken from the first letter:
            // after four blanks it would be at x = 86 + 8 * 4 = 118.
            const auto first_letter = process_long_names[menu_row(kind)].find_first_not_of(' ');
            EXPECT_EQ(cell_colour(s.raster, page, 86 + 8 * static_cast<int>(first_letter), 309), 14) << kind;
        }
        EXPECT_EQ(s.raster.active_page(), 1);
    }
}

}  // namespace
}  // namespace ondulor
