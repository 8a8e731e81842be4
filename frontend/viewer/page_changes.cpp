#include "viewer/page_changes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ondulor {

namespace {

const std::uint8_t* row(const PagePixels& page, int y) { return page.data() + static_cast<std::ptrdiff_t>(y) * screen_width; }

bool rows_equal(const PagePixels& a, const PagePixels& b, int y) {
    return std::memcmp(row(a, y), row(b, y), screen_width) == 0;
}

std::uint64_t word(const std::uint8_t* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// A row that agrees is passed over whole; one that differs is searched from
// each end eight pixels at a time up to the differing word, then pixel by
// pixel inside it, which needs no knowledge of byte order.

// The first x below `limit` where the rows differ, or `limit`.
int first_difference(const std::uint8_t* a, const std::uint8_t* b, int limit) {
    int x = 0;
    while (x + 8 <= limit && word(a + x) == word(b + x)) x += 8;
    while (x < limit && a[x] == b[x]) ++x;
    return x;
}

// The last x above `limit` where the rows differ, or `limit`.
int last_difference(const std::uint8_t* a, const std::uint8_t* b, int limit) {
    int x = screen_width - 1;
    while (x - 7 > limit && word(a + x - 7) == word(b + x - 7)) x -= 8;
    while (x > limit && a[x] == b[x]) --x;
    return x;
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
    for (int y = top; y <= bottom && (left > 0 || right < screen_width - 1); ++y) {
        if (rows_equal(before, after, y)) continue;
        left = first_difference(row(before, y), row(after, y), left);
        right = last_difference(row(before, y), row(after, y), right);
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

PageRect bounding(const PageRect& a, const PageRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x0 = std::min(a.x, b.x);
    const int y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w);
    const int y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

PageRect PageChanges::bounds() const {
    PageRect all;
    for (int k = 0; k < count; ++k) all = bounding(all, rects[static_cast<std::size_t>(k)]);
    return all;
}

void PageChanges::add(const PageRect& r) {
    if (r.empty()) return;
    if (count == most) {
        rects[most - 1] = bounding(rects[most - 1], r);
    } else {
        rects[static_cast<std::size_t>(count++)] = r;
    }
}

void PageChanges::add(const PageChanges& other) {
    for (int k = 0; k < other.count; ++k) add(other.rects[static_cast<std::size_t>(k)]);
}

PageChanges changed_parts(const PagePixels& before, const PagePixels& after) {
    PageChanges parts;
    PageRect band;
    for (int y = 0; y < screen_height; ++y) {
        if (rows_equal(before, after, y)) continue;
        const int left = first_difference(row(before, y), row(after, y), screen_width);
        const int right = last_difference(row(before, y), row(after, y), left);
        const PageRect line{left, y, right - left + 1, 1};
        if (!band.empty() && y - (band.y + band.h) < PageChanges::joined_rows) {
            band = bounding(band, line);
        } else {
            parts.add(band);
            band = line;
        }
    }
    parts.add(band);
    return parts;
}

void PageWatch::look(const PagePixels& page) {
    const PageChanges parts = changed_parts(seen_, page);
    // Only the changed parts are copied: the rest of seen_ equals the page already.
    for (int k = 0; k < parts.count; ++k) {
        const PageRect& r = parts.rects[static_cast<std::size_t>(k)];
        for (int y = r.y; y < r.y + r.h; ++y) {
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * screen_width + r.x;
            std::memcpy(seen_.data() + at, page.data() + at, static_cast<std::size_t>(r.w));
        }
    }
    for (PageChanges& s : shares_) s.add(parts);
}

}  // namespace ondulor
