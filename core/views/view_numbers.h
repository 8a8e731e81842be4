#pragma once
// Conversions of the views' single-precision pixel arithmetic to screen
// coordinates. Values far outside the screen (a curve off its range) are
// held at the ends of the 16-bit range rather than wrapped, so that they
// stay off the page, where the raster clips them.
#include <cmath>
#include <cstdint>
#include <limits>

namespace ondulor::view_numbers {

inline std::int16_t saturate(double v) {
    if (std::isnan(v)) return 0;
    if (v <= std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
    if (v >= std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(v);
}

// Rounds to the nearest integer, halves away from zero.
inline std::int16_t nearest(double v) { return saturate(std::round(v)); }

// Cuts toward zero.
inline std::int16_t trunc(double v) { return saturate(std::trunc(v)); }

inline std::int16_t to_int16(int v) { return saturate(v); }

}  // namespace ondulor::view_numbers
