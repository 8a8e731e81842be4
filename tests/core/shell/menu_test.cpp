#include "shell/menu.h"

#include <gtest/gtest.h>

#include "platform/script_keys.h"
#include "test_support.h"

namespace ondulor {
namespace {

using testing::all_pixels;
using testing::ListKeys;
using testing::Surface;

struct Box {
    int x1, y1, x2, y2;
};

Box item_box(int item) {
    const int c = (item - 1) / 4 + 1;
    const int r = (item - 1) % 4 + 1;
    const int x1 = 120 + (c - 1) * 230;
    const int y1 = 100 + (r - 1) * 50;
    return {x1, y1, x1 + 178, y1 + 16};
}

// The box's colour: its corner pixels, which no letter reaches.
int box_colour(const Raster& raster, int item) {
    const Box b = item_box(item);
    return raster.page_pixel(0, b.x2, b.y2);
}

// A surface with the program's own fonts, so that names are really drawn.
struct MenuFixture : ::testing::Test {
    Surface s{testing::build_data_files()};
    MenuSelection selection;
    ProcessKind process = process_of_number(0);

    void SetUp() override {
        load_fonts(s.g);
        ASSERT_TRUE(s.raster.font_selected()) << s.console_text.str();
    }

    // Runs the menu with these keys, then Enter.
    MenuResult choose(std::initializer_list<std::uint16_t> keys) {
        std::vector<std::uint16_t> words(keys);
        words.push_back(key_word::enter);
        ListKeys list(words);
        return choose_process(s.g, list, selection, process);
    }
};

TEST_F(MenuFixture, FirstCall_highlightsItemOneAndShowsItsLongName) {
    // Stop at the first poll with Esc to look at the freshly drawn menu.
    ListKeys keys({key_word::esc});
    EXPECT_EQ(choose_process(s.g, keys, selection, process), MenuResult::program_end);
    EXPECT_FALSE(s.raster.graphics_mode());
    EXPECT_FALSE(s.raster.font_selected());
    EXPECT_EQ(box_colour(s.raster, 1), 13);
    for (int item = 2; item <= 8; ++item) EXPECT_EQ(box_colour(s.raster, item), 14) << item;
    EXPECT_EQ(s.raster.visual_page(), 0);
    // The short names are black letters on the box colour.
    const Box b = item_box(1);
    int black = 0;
    for (int y = b.y1; y <= b.y2; ++y)
        for (int x = b.x1; x <= b.x2; ++x) black += s.raster.page_pixel(0, x, y) == 0;
    EXPECT_GT(black, 50);
    // The long name is written in colour 13 from (110, 300) on black.
    int lit = 0;
    for (int y = 300; y < 316; ++y)
        for (int x = 110; x < 110 + 8 * 50; ++x) {
            const int p = s.raster.page_pixel(0, x, y);
            EXPECT_TRUE(p == 0 || p == 13);
            lit += p == 13;
        }
    EXPECT_GT(lit, 100);
    // The strip holds nothing left of its text.
    EXPECT_TRUE(all_pixels(s.raster, 0, {100, 294, 109, 310}, 0));
}

TEST_F(MenuFixture, MovesWrapAsARing) {
    struct Case {
        MenuSelection from;
        std::uint16_t key;
        int expected_item;
    };
    const Case cases[] = {
        {{1, 1}, key_word::down, 2}, {{4, 1}, key_word::down, 5}, {{4, 2}, key_word::down, 1},
        {{1, 2}, key_word::up, 4},   {{1, 1}, key_word::up, 8},   {{2, 1}, key_word::up, 1},
        {{4, 1}, key_word::left, 5}, {{1, 1}, key_word::left, 6}, {{1, 2}, key_word::left, 1},
        {{4, 2}, key_word::right, 1}, {{1, 2}, key_word::right, 2}, {{3, 1}, key_word::right, 7},
    };
    for (const Case& c : cases) {
        selection = c.from;
        ASSERT_EQ(choose({c.key}), MenuResult::chosen);
        EXPECT_EQ(menu_number(process), c.expected_item) << "from row " << c.from.row << " column " << c.from.column;
    }
}

TEST_F(MenuFixture, AMoveRepaintsBothBoxesAndTheStrip) {
    ListKeys keys({key_word::down, key_word::esc});
    choose_process(s.g, keys, selection, process);
    EXPECT_EQ(box_colour(s.raster, 1), 14);
    EXPECT_EQ(box_colour(s.raster, 2), 13);
    // The strip now holds the long name of item 2, exactly as drawn on a fresh page.
    Surface fresh{testing::build_data_files()};
    load_fonts(fresh.g);
    set_color(fresh.g, 13);
    move_to(fresh.g, 110, 300);
    draw_text(fresh.g, process_long_names[2], 50);
    for (int y = 294; y <= 316; ++y)
        for (int x = 100; x <= 520; ++x)
            ASSERT_EQ(s.raster.page_pixel(0, x, y), fresh.raster.page_pixel(0, x, y)) << x << ", " << y;
}

TEST_F(MenuFixture, EnterChoosesAndTheSelectionIsRemembered) {
    ASSERT_EQ(choose({key_word::down, key_word::right}), MenuResult::chosen);
    EXPECT_EQ(menu_number(process), 6);
    EXPECT_EQ(selection.row, 2);
    EXPECT_EQ(selection.column, 2);
    // The page is left cleared, active and shown.
    EXPECT_TRUE(testing::outside_is(s.raster, 0, {0, 0, -1, -1}, 0));
    EXPECT_EQ(s.raster.active_page(), 0);
    EXPECT_EQ(s.raster.visual_page(), 0);
    // The next call opens on item 6.
    ListKeys keys({key_word::esc});
    choose_process(s.g, keys, selection, process);
    EXPECT_EQ(box_colour(s.raster, 6), 13);
    EXPECT_EQ(box_colour(s.raster, 1), 14);
}

TEST_F(MenuFixture, OnlyEnterWithItsScanCodeChooses) {
    // Ctrl+M gives character 13 on another key; Space and letters are ignored.
    ASSERT_EQ(choose({0x320D, key_word::space, 0x1E61}), MenuResult::chosen);
    EXPECT_EQ(menu_number(process), 1);
}

// A press inside an item's box, on its edges too, chooses that item; one
// pixel outside any box, or between them, is passed over.
TEST_F(MenuFixture, APointerPressOnABoxChoosesItsItem) {
    for (int item = 1; item <= 8; ++item) {
        const Box b = item_box(item);
        const std::pair<int, int> inside[] = {{b.x1, b.y1}, {b.x2, b.y2}, {(b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2}};
        for (const auto& [x, y] : inside) {
            selection = {};
            const std::string text = "point:" + std::to_string(x) + "," + std::to_string(y);
            ScriptKeySource keys(parse_key_script(text), s.raster, s.console, nullptr, 0, nullptr);
            ASSERT_EQ(choose_process(s.g, keys, selection, process), MenuResult::chosen) << text;
            EXPECT_EQ(menu_number(process), item) << text;
            EXPECT_EQ((selection.column - 1) * 4 + selection.row, item) << text;
        }
    }
    const char* outside = "point:119,100 point:299,116 point:120,117 point:300,130 point:349,100 "
                          "point:529,266 point:400,20 point:0,0 point:639,349";
    ScriptKeySource keys(parse_key_script(outside), s.raster, s.console, nullptr, 0, nullptr);
    EXPECT_EQ(choose_process(s.g, keys, selection, process), MenuResult::program_end);
    EXPECT_EQ(keys.polls(), 10);  // nine points passed over, then the Esc that ends a script
}

}  // namespace
}  // namespace ondulor
