/*
 * Shrinks the page by weighted averages, first along x and then along y. resize works out, for
 * each picture column and row, which page pixels it covers and with what weights; drawing then
 * only multiplies and adds. page_row filters one page row across and keeps it in a small ring, and
 * blend_row combines the kept rows into one picture row. resize must come before any drawing or
 * covering, because both read its tables.
 */
#include "viewer/area_scale.h"

#include <algorithm>

#include "viewer/picture_scale.h"

namespace ondulor {

// Picture pixel i of `target` covers page pixels [i·source/target,
// (i+1)·source/target); counted in 1/target of a page pixel every bound is
// a whole number. Each page pixel weighs its overlap, rounded so that the
// running sum rounds as a whole: the weights add up to exactly weight_one,
// and a plain area keeps its colour exactly.
void AreaScaler::Axis::make(int target, int source) {
    // With source 5 and target 2, pixel 0 spans 0 to 5 in halves of a page pixel. Its overlaps 2,
    // 2, 1 bring the running sum to 102, 205, 256, so the weights are 102, 103, 51.
    taps.assign(static_cast<std::size_t>(target), {});
    weights.clear();
    weights.reserve(static_cast<std::size_t>(target) * static_cast<std::size_t>(source / target + 2));
    most_taps = 1;
    for (int i = 0; i < target; ++i) {
        Taps& t = taps[static_cast<std::size_t>(i)];
        t.weights = static_cast<int>(weights.size());
        if (target >= source) {
            t.first = source_of(i, target, source);
            t.count = 1;
            weights.push_back(weight_one);
            continue;
        }
        const long start = static_cast<long>(i) * source;
        const long end = start + source;
        t.first = static_cast<int>(start / target);
        // end is exclusive: without the − 1, a span that stops on a page pixel's edge would take
        // in the next pixel with weight 0, and for the last picture pixel that lies outside the
        // page.
        const int last = static_cast<int>((end - 1) / target);
        t.count = last - t.first + 1;
        long covered = 0;
        long given = 0;
        for (int k = t.first; k <= last; ++k) {
            covered += std::min(end, static_cast<long>(k + 1) * target) - std::max(start, static_cast<long>(k) * target);
            const long rounded = (covered * weight_one + source / 2) / source;
            weights.push_back(static_cast<std::uint16_t>(rounded - given));
            given = rounded;
        }
        most_taps = std::max(most_taps, t.count);
    }
}

void AreaScaler::resize(int w, int h) {
    // At least 1, since make divides by the target size.
    w_ = std::max(w, 1);
    h_ = std::max(h, 1);
    columns_.make(w_, screen_width);
    rows_.make(h_, screen_height);
    // A picture row needs rows_.most_taps page rows, the next one overlaps it.
    const std::size_t ring_rows = static_cast<std::size_t>(rows_.most_taps) + 1;
    ring_.assign(ring_rows * static_cast<std::size_t>(w_) * 3, 0);
    // −1 matches no page row, so every slot starts out empty.
    ring_row_.assign(ring_rows, -1);
    blended_.assign(static_cast<std::size_t>(w_) * 3, 0);
    sums_.assign(static_cast<std::size_t>(w_) * 3, 0);
}

PageRect AreaScaler::covering(const PageRect& r) const {
    if (r.empty()) return {};
    // Both binary searches rely on taps moving only forward along the page. With source 5 and
    // target 2 the taps cover 0–2 and 2–4: a change at page pixel 2 touches both picture pixels,
    // one at 3 only the second.
    const auto span = [](const Axis& axis, int from, int to) {
        const auto reaches = [from](const Taps& t) { return t.first + t.count - 1 < from; };
        const auto starts = [to](const Taps& t) { return t.first <= to; };
        const auto first = std::partition_point(axis.taps.begin(), axis.taps.end(), reaches);
        const auto end = std::partition_point(first, axis.taps.end(), starts);
        return std::pair{static_cast<int>(first - axis.taps.begin()), static_cast<int>(end - first)};
    };
    const auto [x, w] = span(columns_, r.x, r.x + r.w - 1);
    const auto [y, h] = span(rows_, r.y, r.y + r.h - 1);
    return {x, y, w, h};
}

void AreaScaler::forget_rows() { std::fill(ring_row_.begin(), ring_row_.end(), -1); }

const std::uint16_t* AreaScaler::page_row(const PagePixels& page, int y, int x, int w) {
    // Consecutive page rows fall into different slots, and there is one slot more than a picture
    // row needs, so a row shared with the next picture row is still there.
    const std::size_t slot = static_cast<std::size_t>(y) % ring_row_.size();
    std::uint16_t* out = ring_.data() + slot * static_cast<std::size_t>(w_) * 3;
    // The slot remembers only y, not the page or the columns. A hit is therefore valid only while
    // page, x and w stay the same, which is why scale forgets the rows before each part.
    if (ring_row_[slot] == y) return out;
    ring_row_[slot] = y;
    const std::uint8_t* source = page.data() + static_cast<std::ptrdiff_t>(y) * screen_width;
    for (int i = 0; i < w; ++i) {
        const Taps& t = columns_.taps[static_cast<std::size_t>(x + i)];
        const std::uint16_t* weight = columns_.weights.data() + t.weights;
        unsigned red = 0, green = 0, blue = 0;
        for (int m = 0; m < t.count; ++m) {
            const std::uint8_t* c = channels.data() + 3 * (source[t.first + m] & 0x0F);
            red += weight[m] * unsigned{c[0]};
            green += weight[m] * unsigned{c[1]};
            blue += weight[m] * unsigned{c[2]};
        }
        // At most 256 × 255 = 65280, which fits 16 bits.
        out[3 * i] = static_cast<std::uint16_t>(red);
        out[3 * i + 1] = static_cast<std::uint16_t>(green);
        out[3 * i + 2] = static_cast<std::uint16_t>(blue);
    }
    return out;
}

const std::uint16_t* AreaScaler::blend_row(const PagePixels& page, int j, int x, int w) {
    const Taps& t = rows_.taps[static_cast<std::size_t>(j)];
    const std::uint16_t* weight = rows_.weights.data() + t.weights;
    constexpr std::uint32_t whole = weight_one * weight_one;
    const std::size_t n = static_cast<std::size_t>(w) * 3;
    if (t.count == 1) {  // a row the picture does not shrink: the page row's own
        const std::uint16_t* row = page_row(page, t.first, x, w);
        // Only the column weights are in these values, so one division by weight_one, rounded to
        // nearest, is enough.
        for (std::size_t k = 0; k < n; ++k) blended_[k] = static_cast<std::uint16_t>((row[k] + weight_one / 2) / weight_one);
        return blended_.data();
    }
    // Sums of weight_one² × 255 at most: 32 bits hold them.
    std::fill_n(sums_.begin(), n, whole / 2);
    for (int m = 0; m < t.count; ++m) {
        const std::uint16_t* row = page_row(page, t.first + m, x, w);
        for (std::size_t k = 0; k < n; ++k) sums_[k] += static_cast<std::uint32_t>(weight[m]) * row[k];
    }
    // The sums began at whole / 2, so this truncating division rounds to nearest.
    for (std::size_t k = 0; k < n; ++k) blended_[k] = static_cast<std::uint16_t>(sums_[k] / whole);
    return blended_.data();
}

}  // namespace ondulor
