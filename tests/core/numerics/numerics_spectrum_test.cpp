/*
 * Checks the intensities, wave numbers and plot ranges that compute_spectrum gives for made-up
 * waves of 128 samples. Each test fills a WaveFunction, sends it through spectrum_of and compares
 * the result with what theory predicts: the place of a single mode, a norm, or the q of a running
 * wave. Samples and points count from 1, so element 0 takes no part. The tests share nothing but
 * constants and helpers, so their order does not matter.
 */
#include "numerics/spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "numerics/fft.h"

namespace ondulor {
namespace {

constexpr double sum_tolerance = 1e-6;  // single-precision powers, relative
constexpr std::int16_t n = 128;
// 2^7 = 128: m is the exponent that belongs to n, so the two must change together.
constexpr std::int16_t m = 7;
constexpr double l = 30.0;

struct Spectrum {
    SpectrumCurve curve;
    PlotRanges ranges;
};

Spectrum spectrum_of(const WaveFunction& psi, std::int16_t part, std::int16_t first = 40, std::int16_t last = 80) {
    RegionBounds regions;
    regions.region_first = first;
    regions.region_last = last;
    regions.spectrum_part = part;
    Spectrum s;
    // Filler unlike the 0 and 1 expected for an empty part, so that a range left unwritten shows
    // up.
    s.ranges = {9.0f, 9.0f, 9.0f, 9.0f};
    // The imaginary part goes first, unlike in the fft call further down. Exchanging the two would
    // turn psi into i times its conjugate and mirror the spectrum about q = 0.
    compute_spectrum(psi.im, psi.re, n, m, l, regions, s.curve, s.ranges);
    return s;
}

WaveFunction random_psi(unsigned seed) {
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    WaveFunction psi;
    for (int i = 1; i <= n; ++i) {
        psi.re[i] = value(engine);
        psi.im[i] = value(engine);
    }
    return psi;
}

double sum_of(const SpectrumCurve& curve) {
    double sum = 0.0;
    for (int j = 1; j <= n; ++j) sum += curve.intensity[j];
    return sum;
}

double norm_over(const WaveFunction& psi, int first, int last) {
    double sum = 0.0;
    for (int i = first; i <= last; ++i) sum += psi.re[i] * psi.re[i] + psi.im[i] * psi.im[i];
    return sum;
}

TEST(Spectrum, EmptyPartGivesZerosAndTheYRangeZeroToOne) {
    WaveFunction psi;
    for (int i = 1; i <= 30; ++i) psi.re[i] = 1.0;  // only in the left part
    // Part 3 starts at sample 80, well past the 30 filled ones. The test relies on a new
    // WaveFunction holding zeros.
    const Spectrum s = spectrum_of(psi, 3);
    for (int j = 1; j <= n; ++j) ASSERT_EQ(s.curve.intensity[j], 0.0f) << j;
    EXPECT_EQ(s.ranges.y_min, 0.0f);
    EXPECT_EQ(s.ranges.y_max, 1.0f);
}

TEST(Spectrum, PointsRunFromQMinus63ToPlus64_forN128) {
    // A single transform mode at element k shows up at the point of its frequency.
    struct Case {
        int element, point;
    };
    // Element k lands on point k + 63 up to k = 65 and on k − 65 beyond it: 65 gives 128, 66 wraps
    // round to 1.
    for (const Case c : {Case{1, 64}, Case{2, 65}, Case{65, 128}, Case{66, 1}, Case{128, 63}}) {
        WaveFunction psi;
        psi.re[c.element] = 1.0;
        fft(psi.re, psi.im, m, n, -1.0);
        const Spectrum s = spectrum_of(psi, 0);
        for (int j = 1; j <= n; ++j) {
            ASSERT_NEAR(s.curve.intensity[j], j == c.point ? 1.0f : 0.0f, 1e-6f) << "element " << c.element << " j=" << j;
        }
    }
    const Spectrum s = spectrum_of(random_psi(1u), 0);
    // The rounded 6.28f belongs to the expected result: a full 2π is 0.05 % larger, far more than
    // EXPECT_FLOAT_EQ accepts.
    const double per_q = static_cast<double>(6.28f) / l * 1e8;
    EXPECT_FLOAT_EQ(s.curve.wave_number[1], static_cast<float>(-63 * per_q));
    EXPECT_EQ(s.curve.wave_number[64], 0.0f);
    EXPECT_FLOAT_EQ(s.curve.wave_number[128], static_cast<float>(64 * per_q));
    EXPECT_EQ(s.ranges.x_min, s.curve.wave_number[1]);
    EXPECT_EQ(s.ranges.x_max, s.curve.wave_number[128]);
}

TEST(Spectrum, YRangeIsTheLargestIntensity) {
    const Spectrum s = spectrum_of(random_psi(2u), 0);
    float largest = 0.0f;
    for (int j = 1; j <= n; ++j) largest = std::max(largest, s.curve.intensity[j]);
    EXPECT_EQ(s.ranges.y_max, largest);
    EXPECT_EQ(s.ranges.y_min, 0.0f);
}

TEST(Spectrum, WholeAreaSumsToTheNormOverN) {
    const WaveFunction psi = random_psi(3u);
    const Spectrum s = spectrum_of(psi, 0);
    // Parseval's relation, with the 1/N scaling under which a single mode of unit amplitude has
    // intensity 1.
    const double expected = norm_over(psi, 1, n) / n;
    EXPECT_NEAR(sum_of(s.curve), expected, sum_tolerance * expected);
}

TEST(Spectrum, PartsShareTheirBoundarySamples) {
    // Left 1 … 40, central 40 … 80, right 80 … 128: each sums to its own
    // samples' norm over N, so samples 40 and 80 are counted twice.
    const WaveFunction psi = random_psi(4u);
    struct Case {
        std::int16_t part;
        int first, last;
    };
    for (const Case c : {Case{1, 1, 40}, Case{2, 40, 80}, Case{3, 80, 128}}) {
        const Spectrum s = spectrum_of(psi, c.part);
        const double expected = norm_over(psi, c.first, c.last) / n;
        EXPECT_NEAR(sum_of(s.curve), expected, sum_tolerance * expected) << "part " << c.part;
    }
}

TEST(Spectrum, PacketMovingRightPeaksAtNegativeQ) {
    // Samples e^{−0.5·i·n}: the sign convention puts rightward motion at
    // negative wave numbers, here q = −10 (0.5·128/6.28 ≈ 10.2).
    WaveFunction psi;
    for (int i = 1; i <= n; ++i) {
        psi.re[i] = std::cos(-0.5 * (i - 1));
        psi.im[i] = std::sin(-0.5 * (i - 1));
    }
    const Spectrum s = spectrum_of(psi, 0);
    int peak = 1;
    for (int j = 2; j <= n; ++j) {
        if (s.curve.intensity[j] > s.curve.intensity[peak]) peak = j;
    }
    // Point 64 is q = 0, so the peak is expected at point 54.
    EXPECT_EQ(peak - n / 2, -10);
    EXPECT_EQ(s.ranges.y_max, s.curve.intensity[peak]);
}

}  // namespace
}  // namespace ondulor
