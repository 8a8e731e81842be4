#pragma once
// The exact area average, in floating point, that a picture below the
// page's size is held to: each picture pixel the average colour of the page
// area under it where the picture shrinks, the page pixel under its centre
// where it does not. The window's capture and the scaler's own pictures are
// checked against it, each within a little of every channel.
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/raster.h"
#include "viewer/picture_scale.h"

namespace ondulor {

// The page pixels that picture pixel i of `target` covers along an axis of
// `source` pixels, and their shares: the overlap of
// [i·source/target, (i+1)·source/target).
inline std::vector<std::pair<int, double>> area_shares(int i, int target, int source) {
    if (target >= source) return {{source_of(i, target, source), 1.0}};
    const double from = static_cast<double>(i) * source / target;
    const double to = static_cast<double>(i + 1) * source / target;
    std::vector<std::pair<int, double>> out;
    for (int k = static_cast<int>(std::floor(from)); k < to; ++k)
        out.push_back({k, (std::min(to, k + 1.0) - std::max(from, static_cast<double>(k))) / (to - from)});
    return out;
}

// Pixel (i, j) of a w × h picture of the page, as 0xRRGGBB.
inline std::uint32_t area_average(const PagePixels& page, int i, int j, int w, int h) {
    double c[3] = {0, 0, 0};
    for (auto [y, wy] : area_shares(j, h, screen_height))
        for (auto [x, wx] : area_shares(i, w, screen_width)) {
            const std::uint32_t rgb = standard_palette[page[static_cast<std::size_t>(y * screen_width + x)] & 0x0F];
            for (int k = 0; k < 3; ++k) c[k] += wx * wy * ((rgb >> (16 - 8 * k)) & 0xFF);
        }
    return (static_cast<std::uint32_t>(std::lround(c[0])) << 16) | (static_cast<std::uint32_t>(std::lround(c[1])) << 8) |
           static_cast<std::uint32_t>(std::lround(c[2]));
}

}  // namespace ondulor
