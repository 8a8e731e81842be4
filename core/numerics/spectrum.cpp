/*
 * Blanks a copy of the wave function outside the chosen part, transforms it and lays the squared
 * moduli out by ascending wave number. The samples keep their places on the full grid, so each
 * part gets the same N wave numbers, 6.28/L apart. The plot ranges are read off the finished
 * curve.
 */
#include "numerics/spectrum.h"

#include "numerics/fft.h"

namespace ondulor {

namespace {
constexpr double power_floor = 1e-30f;  // below, the power would underflow single precision
constexpr float flat_spectrum = 1e-20f;  // a y range up to this or less is taken as 0 … 1
constexpr double per_angstrom_in_per_cm = 1e8;
constexpr double two_pi = 6.28f;  // the numerics' 2π
}  // namespace

void compute_spectrum(const GridDoubles& im, const GridDoubles& re, std::int16_t n, std::int16_t m,
                      double l, const RegionBounds& regions, SpectrumCurve& curve, PlotRanges& ranges) {
    int first = 1;
    int last = n;
    switch (regions.spectrum_part) {
        case 1: last = regions.region_first; break;
        case 2: first = regions.region_first; last = regions.region_last; break;
        case 3: first = regions.region_last; break;
        default: break;
    }
    // The transform overwrites its arrays, so it gets copies.
    GridDoubles part_re;
    GridDoubles part_im;
    for (int i = 1; i <= n; ++i) {
        const bool inside = first <= i && i <= last;
        part_re[i] = inside ? re[i] : 0.0;
        part_im[i] = inside ? im[i] : 0.0;
    }

    fft(part_re, part_im, m, n, 1.0);

    GridReals power;
    for (int i = 1; i <= n; ++i) {
        const double p = part_re[i] * part_re[i] + part_im[i] * part_im[i];
        power[i] = p < power_floor ? 0.0f : static_cast<float>(p);
    }

    // Frequencies −(N/2 − 1) … −1 sit at the end of the transform.
    const int half = n / 2;
    float largest = 0.0f;
    for (int j = 1; j <= n; ++j) {
        // With N = 64, j = 1 gives q = −31 and reads power[34], j = 32 gives q = 0 and power[1], j
        // = 64 gives q = 32 and power[33].
        const int q = j - half;
        curve.intensity[j] = q >= 0 ? power[q + 1] : power[n + q + 1];
        curve.wave_number[j] = static_cast<float>(q * two_pi / l * per_angstrom_in_per_cm);
        if (curve.intensity[j] > largest) largest = curve.intensity[j];
    }
    // A part with next to nothing in it still gets a y range of nonzero height.
    ranges.y_max = largest > flat_spectrum ? largest : 1.0f;
    ranges.y_min = 0.0f;
    // The wave numbers rise with j, so the end points are the extremes; the upper lies one step
    // farther from 0 than the lower.
    ranges.x_min = curve.wave_number[1];
    ranges.x_max = curve.wave_number[n];
}

}  // namespace ondulor
