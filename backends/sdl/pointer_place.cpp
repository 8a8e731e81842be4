/*
 * Scales window coordinates to output pixels and refuses points outside the output; a finger's
 * fractions are first turned into window coordinates.
 */
#include "sdl/pointer_place.h"

#include <cmath>

namespace ondulor {

std::optional<std::pair<int, int>> output_point_of_window(const WindowShape& shape, double x, double y) {
    const auto [win_w, win_h] = shape.window;
    const auto [out_w, out_h] = shape.output;
    if (win_w <= 0 || win_h <= 0) return std::nullopt;
    // Rounded down, not towards zero: -0.5 becomes -1 and is refused, where a plain cast would
    // give pixel 0.
    const double px = std::floor(x * out_w / win_w);
    const double py = std::floor(y * out_h / win_h);
    if (px < 0 || py < 0 || px >= out_w || py >= out_h) return std::nullopt;
    return std::pair{static_cast<int>(px), static_cast<int>(py)};
}

std::optional<std::pair<int, int>> output_point_of_finger(const WindowShape& shape, double fx, double fy) {
    return output_point_of_window(shape, fx * shape.window.first, fy * shape.window.second);
}

}  // namespace ondulor
