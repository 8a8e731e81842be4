#include "viewer/page_changes.h"

#include <cstring>

namespace ondulor {

namespace {
const std::uint8_t* row(const PagePixels& page, int y) { return page.data() + static_cast<std::ptrdiff_t>(y) * screen_width; }
bool rows_equal(const PagePixels& a, const PagePixels& b, int y) {
    return std::memcmp(row(a, y), row(b, y), screen_width) == 0;
}
}  // namespace

PageRect changed_rect(const PagePixels& before, const PagePixels& after) {
    int top = 0;
    while (top < screen_height && rows_equal(before, after, top)) ++top;
    if (top == screen_height) return {};
    int bottom = screen_height - 1;
    while (rows_equal(before, after, bottom)) --bottom;
    int left = screen_width;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const std::uint8_t* a = row(before, y);
        const std::uint8_t* b = row(after, y);
        int x = 0;
        while (x < left && a[x] == b[x]) ++x;
        if (x < left) left = x;
        int r = screen_width - 1;
        while (r > right && a[r] == b[r]) --r;
        if (r > right) right = r;
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace ondulor
