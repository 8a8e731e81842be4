#pragma once
// The one Fourier transform of the program: in place, radix 2, decimation in
// time, on N = 2^M complex samples held as two real arrays.
//
// Its stage factors are built from π′ = 3.14 (single precision), so it is a
// close relative of the discrete Fourier transform, not the exact one: the
// factor linking sample n to output k is e^{−i(π·a + π′·b)} for integers a, b
// that depend on n and k (the butterflies' ±1 stay exact). That matrix is
// symmetric and each stage is unitary up to √2, so the inverse (conjugate
// stage factors in the same structure, no factor 1/N) undoes the forward
// transform (which divides by N) to rounding, and forward gives
// Σ|X|² = Σ|x|²/N.
#include <cstdint>

#include "numerics/grid_arrays.h"

namespace ondulor {

// The value of π in every stage factor: 3.14 as a single-precision literal,
// 3.1400001049041748 once widened.
inline constexpr double fft_pi = static_cast<double>(3.14f);

// direction > 0: forward, divided by N; direction ≤ 0: inverse, unscaled. The
// callers pass exactly +1.0 or −1.0. Requires N = 2^M ≤ 256; nothing checks.
// Uses one static scratch array; allocates nothing.
void fft(GridDoubles& re, GridDoubles& im, std::int16_t m, std::int16_t n, double direction);

}  // namespace ondulor
