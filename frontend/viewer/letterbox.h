#pragma once
// Where the 640 × 350 page goes in a window of any size: the largest
// rectangle of the old display's 4:3 shape that fits, centred; the rest of the
// window is black. The window back end draws with it, and the real-window
// tests use it to read a captured window back into page pixels.

namespace ondulor {

struct PictureRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

constexpr PictureRect letterbox(int window_w, int window_h) {
    PictureRect r{0, 0, window_w, window_h};
    if (static_cast<long>(window_w) * 3 > static_cast<long>(window_h) * 4) {
        r.w = window_h * 4 / 3;
        r.x = (window_w - r.w) / 2;
    } else {
        r.h = window_w * 3 / 4;
        r.y = (window_h - r.h) / 2;
    }
    return r;
}

}  // namespace ondulor
