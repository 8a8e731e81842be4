#pragma once
// The test program counts its heap allocations (numerics_allocation_test.cpp
// replaces the global operator new); a test reads the count before and after
// the code it watches.
namespace ondulor::testing {
long heap_allocation_count();
}  // namespace ondulor::testing
