#pragma once
// The momentum spectrum of one part of space: the squared modulus of the
// forward transform of the wave function restricted to that part, ordered by
// wave number, with the plot ranges of its curve.
//
// The caller shows it (F9 in resonance tunnelling) in the curve view, within
// the ranges computed here, not the main view's.
#include <cstdint>

#include "numerics/display_arrays.h"
#include "numerics/grid_arrays.h"

namespace ondulor {

// The curve handed to the curve view.
struct SpectrumCurve {
    GridReals intensity;    // |ψ̃|², 0 below 1e-30
    GridReals wave_number;  // 1/cm
};

// Point j = 1 … N belongs to the spatial frequency q = j − N/2 (−N/2 + 1 …
// N/2) and the wave number q·6.28/L·10⁸ cm⁻¹. The part is chosen by
// spectrum_part: 0 (and any value but 1 to 3) the whole grid, 1 samples
// 1 … region_first, 2 region_first … region_last, 3 region_last … N; the
// boundary samples belong to both neighbours. ranges: x over the wave
// numbers, y from 0 to the largest intensity (1 when that is not above
// 1e-20). The wave function is not changed.
void compute_spectrum(const GridDoubles& im, const GridDoubles& re, std::int16_t n, std::int16_t m,
                      double l, const RegionBounds& regions, SpectrumCurve& curve, PlotRanges& ranges);

}  // namespace ondulor
