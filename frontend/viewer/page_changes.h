#pragma once
// Which part of the page changed from one picture to the next: the recorder
// writes only that rectangle into an animation, the window's replay keeps
// only that rectangle of each picture, and the window redraws only that.
#include <array>
#include <cstddef>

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

// The smallest rectangle holding both (an empty one holds nothing).
PageRect bounding(const PageRect& a, const PageRect& b);

// A page watched as it changes, for readers that each need what changed
// since they last took it (the replay store at every flip, the screen at
// every picture shown, fewer): each look searches once, against the picture
// seen at the look before, and adds the part that changed to every reader's
// share. Before the first look every share is the whole page.
class PageWatch {
public:
    static constexpr std::size_t readers = 2;

    void look(const PagePixels& page);
    // What changed since reader r last took its share.
    const PageRect& share(std::size_t r) const { return shares_[r]; }
    void taken(std::size_t r) { shares_[r] = {}; }
    // Reader r's next share is the whole page (it lost what it held).
    void forget(std::size_t r) { shares_[r] = whole_page; }

private:
    PagePixels seen_{};
    std::array<PageRect, readers> shares_{whole_page, whole_page};
};

}  // namespace ondulor
