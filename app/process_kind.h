#pragma once
#include <cstdint>

namespace ondulor {

// The process chosen in the menu, 1 … 8 in menu order.
using ProcessKind = std::int16_t;

}  // namespace ondulor
