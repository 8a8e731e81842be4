#pragma once
// Which part of the page changed from one picture to the next: the recorder
// writes only that rectangle into an animation, the window's replay keeps
// only that rectangle of each picture, and the window redraws only the
// bands of rows that changed.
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

// The parts of the page that changed, a few rectangles: a band of changed
// rows each (the read-outs at the top change with every frame, the curves
// below them too, the rows between them not), so that a screen redraws
// only those.
struct PageChanges {
    static constexpr int most = 4;
    // Rows that changed this close together make one band.
    static constexpr int joined_rows = 16;

    std::array<PageRect, most> rects{};
    int count = 0;

    static PageChanges whole() { return PageChanges{{whole_page}, 1}; }
    bool empty() const { return count == 0; }
    // The rectangle holding them all (what the replay store keeps).
    PageRect bounds() const;
    // One more part; when there are `most`, it joins the last.
    void add(const PageRect& r);
    void add(const PageChanges& other);
};

// The bands of rows where `before` and `after` differ, each as narrow as
// its rows' differences: the same search as changed_rect, done once.
PageChanges changed_parts(const PagePixels& before, const PagePixels& after);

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
    const PageChanges& share(std::size_t r) const { return shares_[r]; }
    void taken(std::size_t r) { shares_[r] = {}; }
    // Reader r's next share is the whole page (it lost what it held).
    void forget(std::size_t r) { shares_[r] = PageChanges::whole(); }

private:
    PagePixels seen_{};
    std::array<PageChanges, readers> shares_{PageChanges::whole(), PageChanges::whole()};
};

}  // namespace ondulor
