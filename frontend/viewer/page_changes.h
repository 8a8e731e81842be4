#pragma once
// Which part of the page changed from one picture to the next: the recorder
// writes only that rectangle into an animation, the window's replay keeps
// only that rectangle of each picture.
#include "platform/raster.h"

namespace ondulor {

struct PageRect {
    int x = 0;
    int y = 0;
    int w = 0;  // 0: nothing changed
    int h = 0;
    bool empty() const { return w == 0 || h == 0; }
};

inline constexpr PageRect whole_page{0, 0, screen_width, screen_height};

// The smallest rectangle outside which `before` and `after` agree.
PageRect changed_rect(const PagePixels& before, const PagePixels& after);

}  // namespace ondulor
