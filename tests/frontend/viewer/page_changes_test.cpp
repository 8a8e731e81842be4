/*
 * Checks changed_rect against a plain pixel-by-pixel reference on a chain of random pictures. Each
 * round copies the current picture, changes a few spots in the copy, and compares the two
 * rectangles, first for emptiness and then side by side.
 */
#include "viewer/page_changes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>

namespace ondulor {
namespace {

// The rectangle as defined, one pixel at a time.
PageRect changed_rect_by_pixels(const PagePixels& before, const PagePixels& after) {
    // The bounds start inside out, so the first differing pixel sets all four; right stays -1 when
    // none differs.
    int left = screen_width, right = -1, top = screen_height, bottom = -1;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            const auto at = static_cast<std::size_t>(y * screen_width + x);
            if (before[at] == after[at]) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    if (right < 0) return {};
    // Both ends are inclusive, hence the + 1: changes in columns 7 to 9 give a width of 3.
    return {left, top, right - left + 1, bottom - top + 1};
}

// Pictures that differ in a few pixels, in short runs, or in a block, with
// their ends on and beside the eight-pixel words' edges.
void change_some(PagePixels& page, std::mt19937& engine) {
    // A count of 0 leaves the pictures equal, which exercises the empty rectangle.
    const int count = static_cast<int>(engine() % 6);
    for (int k = 0; k < count; ++k) {
        const int y = static_cast<int>(engine() % screen_height);
        // A multiple of 8 plus -1, 0 or 1: word 2 gives column 15, 16 or 17. Word 0 can give -1,
        // so the clamp is needed.
        int x = static_cast<int>(engine() % (screen_width / 8)) * 8 + static_cast<int>(engine() % 3) - 1;
        x = std::clamp(x, 0, screen_width - 1);
        const int run = engine() % 4 == 0 ? static_cast<int>(engine() % 40) : 1;
        const int rows = engine() % 8 == 0 ? static_cast<int>(engine() % 30) : 1;
        // The XOR mask is 1 to 15, never 0, so each write alters its pixel and keeps it below 16.
        for (int r = y; r < std::min(y + rows, screen_height); ++r)
            for (int c = x; c < std::min(x + run, screen_width); ++c)
                page[static_cast<std::size_t>(r * screen_width + c)] ^= static_cast<std::uint8_t>(1 + engine() % 15);
    }
}

TEST(ChangedRect, WordWideSearchGivesTheRectangleOfEveryPixel_randomPictures) {
    // The fixed seed repeats the same pictures on every run, so a reported picture number can be
    // reproduced.
    std::mt19937 engine(21);
    auto before = std::make_unique<PagePixels>();
    auto after = std::make_unique<PagePixels>();
    for (std::uint8_t& p : *before) p = static_cast<std::uint8_t>(engine() % 16);
    for (int k = 0; k < 400; ++k) {
        *after = *before;
        change_some(*after, engine);
        const PageRect want = changed_rect_by_pixels(*before, *after);
        const PageRect got = changed_rect(*before, *after);
        ASSERT_EQ(got.empty(), want.empty()) << "picture " << k;
        if (want.empty()) continue;
        ASSERT_EQ(got.x, want.x) << "picture " << k;
        ASSERT_EQ(got.y, want.y) << "picture " << k;
        ASSERT_EQ(got.w, want.w) << "picture " << k;
        ASSERT_EQ(got.h, want.h) << "picture " << k;
        // The changed picture becomes the next round's starting point, so changes build up.
        std::swap(before, after);
    }
}

}  // namespace
}  // namespace ondulor
