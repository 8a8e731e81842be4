#pragma once
// Where a click or a finger lands in the window's output pixels, which the
// viewer maps through the letterbox to the page. SDL gives a mouse's place
// in window coordinates and a finger's as a fraction of the window; on a
// display that scales, window coordinates are fewer than the output's pixels.
#include <optional>
#include <utility>

namespace ondulor {

struct WindowShape {
    std::pair<int, int> window;  // SDL's window coordinates
    std::pair<int, int> output;  // the pixels the picture is drawn in
};

// The output pixel under window coordinates (x, y), or nothing off the window.
std::optional<std::pair<int, int>> output_point_of_window(const WindowShape& shape, double x, double y);

// The same for a finger at (fx, fy), fractions 0 … 1 of the window.
std::optional<std::pair<int, int>> output_point_of_finger(const WindowShape& shape, double fx, double fy);

}  // namespace ondulor
