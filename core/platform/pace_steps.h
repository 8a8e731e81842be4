#pragma once
// The paces a window or a browser page shows a running process at, in frames
// a second: the steps PageUp and PageDown move through, and the values a key
// script's pace:N may name. At 15 a class can follow a run.
#include <array>

namespace ondulor {

inline constexpr std::array<int, 8> pace_steps = {4, 8, 15, 30, 60, 120, 240, 480};
inline constexpr int default_pace = 15;

}  // namespace ondulor
