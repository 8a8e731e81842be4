// Where the page goes in the window: the old display's 4:3 shape, as large
// as fits, centred; the end-to-end tests read captures back with the same
// rule, so its shape is checked here on its own.
#include <gtest/gtest.h>

#include <string>

#include "viewer/letterbox.h"

namespace ondulor {
namespace {

struct LetterboxCase {
    int window_w, window_h;
    PictureRect expected;
};

TEST(Letterbox, LargestCentredFourToThreeRectangle) {
    const LetterboxCase cases[] = {
        {1280, 960, {0, 0, 1280, 960}},     // exactly 4:3: the whole window
        {1200, 960, {0, 30, 1200, 900}},    // too tall: bars above and below
        {1600, 960, {160, 0, 1280, 960}},   // too wide: bars left and right
        {961, 720, {0, 0, 960, 720}},       // one spare column: the odd pixel stays on the right
        {320, 240, {0, 0, 320, 240}},       // the smallest window
    };
    for (const LetterboxCase& c : cases) {
        const PictureRect r = letterbox(c.window_w, c.window_h);
        SCOPED_TRACE(std::to_string(c.window_w) + " x " + std::to_string(c.window_h));
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
    }
}

}  // namespace
}  // namespace ondulor
