#pragma once
#include <cstdint>

namespace ondulor {

// The process chosen in the menu, 1 … 8 in menu order. The numerics know it
// because the two-slit packet has its own envelope.
using ProcessKind = std::int16_t;
inline constexpr int process_count = 8;

}  // namespace ondulor
