#pragma once
// Test messages name a process by its menu number, as the menu and the trace do.
#include <ostream>

#include "numerics/process_kind.h"

namespace ondulor {

inline std::ostream& operator<<(std::ostream& out, ProcessKind kind) { return out << menu_number(kind); }

}  // namespace ondulor
