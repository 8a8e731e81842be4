#pragma once
// Which of the processor's vector paths runs the transform and the
// propagation's phase products. Every path gives the bits of the scalar one
// (each lane does one element's operations in the same order, no fused
// multiply-add), so the choice changes the speed and nothing else.
//
// The widest path the processor has is taken at the first transform, unless
// ONDULOR_SIMD=scalar|sse2|avx2|avx512|neon names another that this build
// and this processor have (a name it cannot run is passed over for the
// widest, which simd_path() then reports).
#include <span>
#include <string_view>

namespace ondulor {

enum class SimdPath { scalar, sse2, avx2, avx512, neon };

// The name ONDULOR_SIMD takes for the path.
std::string_view simd_path_name(SimdPath path);

// The paths this build and this processor can run, scalar first, widest last.
std::span<const SimdPath> available_simd_paths();

// The path in use.
SimdPath simd_path();

// For tests and benchmarks: runs `path` from now on; false (and no change)
// when it is not available.
bool use_simd_path(SimdPath path);

}  // namespace ondulor
