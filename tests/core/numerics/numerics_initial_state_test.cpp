/*
 * Builds initial wave packets and compares the grid, the kinetic phase table and the packet's
 * envelope, cut-off and carrier with formulas. Each case goes through build, which calls
 * make_initial_state once and returns fresh arrays, so cases share no state. Arrays are read from
 * index 1 to n. Several cases use 64 points over 63 Å, which puts point i at x = i − 1 and makes
 * the expected values easy to work out.
 */
#include "numerics/initial_state.h"
#include "process_kind_print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace ondulor {
namespace {

constexpr double rounding = 1e-14;
constexpr double tau = 0.025f;

struct Built {
    GridDoubles grid_x;
    WaveFunction psi;
    KineticPhaseTable kinetic;
};

// make_initial_state takes the imaginary part before the real part and the step before the length,
// so the order of arguments differs from the one here. In the two-slit case p is half the
// exponent: p = 3 gives the sixth power.
Built build(double a, std::int16_t n, double l, double k0, double x0, double w, double p, ProcessKind process,
            double step = tau) {
    Built b;
    make_initial_state(a, n, step, l, b.psi.im, b.psi.re, b.kinetic.kin_cos, b.kinetic.kin_sin, k0, b.grid_x, x0, w, p,
                       process);
    return b;
}

double modulus(const Built& b, int i) { return std::hypot(b.psi.re[i], b.psi.im[i]); }

TEST(InitialState, GridRunsFromZeroToLWithStepLOverNMinus1) {
    for (const std::int16_t n : {std::int16_t{64}, std::int16_t{128}, std::int16_t{256}}) {
        const Built b = build(1.0, n, 30.0, 0.0, 15.0, 1.0, 1.0, ProcessKind::free_movement);
        EXPECT_EQ(b.grid_x[1], 0.0);
        EXPECT_NEAR(b.grid_x[n], 30.0, rounding);
        for (int i = 2; i <= n; ++i) ASSERT_NEAR(b.grid_x[i] - b.grid_x[i - 1], 30.0 / (n - 1), rounding) << i;
    }
}

TEST(InitialState, KineticTableHoldsTauTimesTheModeWaveNumberSquared) {
    // k_j = 6.28·(j − 1)/L with 6.28 in single precision; frequency 0 has no phase.
    for (const double step : {0.025f, 0.0125f, 0.3f}) {
        constexpr std::int16_t n = 256;
        constexpr double l = 30.0;
        Built b = build(1.0, n, l, 0.0, 15.0, 1.0, 1.0, ProcessKind::free_movement, step);
        EXPECT_EQ(b.kinetic.kin_cos[1], 1.0);
        EXPECT_EQ(b.kinetic.kin_sin[1], 0.0);
        for (int j = 2; j <= n / 2 + 1; ++j) {
            // At j = 129 and a step of 0.025 the phase is about 17.9 radians, several turns, so
            // cosine and sine are compared, with a wider tolerance than rounding.
            const double k = static_cast<double>(6.28f) * (j - 1) / l;
            ASSERT_NEAR(b.kinetic.kin_cos[j], std::cos(step * k * k), 1e-12) << j;
            ASSERT_NEAR(b.kinetic.kin_sin[j], std::sin(step * k * k), 1e-12) << j;
        }
        // Holds because a default-constructed table starts at zero.
        EXPECT_EQ(b.kinetic.kin_cos[n / 2 + 2], 0.0);  // beyond N/2 + 1 nothing is written
    }
}

TEST(InitialState, PeakIsExactlyAAtTheCentre) {
    // 64 points over 63 Å: x0 = 15 is grid point 16.
    const Built at_rest = build(2.5, 64, 63.0, 0.0, 15.0, 1.0, 1.0, ProcessKind::free_movement);
    EXPECT_EQ(at_rest.psi.re[16], 2.5);
    EXPECT_EQ(at_rest.psi.im[16], 0.0);
    const Built moving = build(2.5, 64, 63.0, 1.7, 15.0, 1.0, 1.0, ProcessKind::free_movement);
    // Cosine and sine of the carrier now share the amplitude, so the peak is met only to rounding.
    EXPECT_NEAR(modulus(moving, 16), 2.5, rounding);
}

TEST(InitialState, GaussianIsExactlyZeroBeyondRootOf160Widths) {
    constexpr double w = 2.0;
    constexpr double x0 = 40.0;
    const Built b = build(1.0, 256, 100.0, 1.3, x0, w, 1.0, ProcessKind::free_movement);
    // The envelope is cut where u²/2 exceeds 80, that is beyond √160 ≈ 12.65 widths, or 25.3 Å for
    // w = 2. Points less than 1 Å inside that border are left out of the comparison.
    const double reach = std::sqrt(160.0) * w;
    int zeros = 0;
    for (int i = 1; i <= 256; ++i) {
        const double d = std::abs(b.grid_x[i] - x0);
        if (d > reach) {
            ASSERT_EQ(b.psi.re[i], 0.0) << i;
            ASSERT_EQ(b.psi.im[i], 0.0) << i;
            ++zeros;
        } else if (d < reach - 1.0) {
            ASSERT_GT(modulus(b, i), 0.0) << i;
        }
    }
    // With a spacing of 100/255 Å, 38 points lie beyond the cut on the left and 89 on the right.
    EXPECT_GT(zeros, 100);
}

TEST(InitialState, AtRestTheRealPartIsTheEnvelope) {
    const Built b = build(1.0, 128, 30.0, 0.0, 12.0, 1.5, 1.0, ProcessKind::free_movement);
    for (int i = 1; i <= 128; ++i) {
        const double u = (b.grid_x[i] - 12.0) / 1.5;
        ASSERT_EQ(b.psi.im[i], 0.0) << i;
        ASSERT_NEAR(b.psi.re[i], 0.5 * u * u > 80 ? 0.0 : std::exp(-0.5 * u * u), rounding) << i;
    }
}

TEST(InitialState, OneWidthOut_halfTheExponentExceptForTwoSlits) {
    // 64 points over 63 Å: grid points at whole ångström, x0 = 30 is point 31.
    struct Case {
        ProcessKind process;
        double expected;
    };
    using enum ProcessKind;
    for (const Case c : {Case{free_movement, std::exp(-0.5)}, Case{constant_force, std::exp(-0.5)},
                         Case{two_slits, std::exp(-1.0)}}) {
        const Built b = build(3.0, 64, 63.0, 0.9, 30.0, 1.0, 1.0, c.process);
        EXPECT_NEAR(modulus(b, 32) / 3.0, c.expected, rounding) << "process " << c.process;
        EXPECT_NEAR(modulus(b, 30) / 3.0, c.expected, rounding) << "process " << c.process;
    }
}

TEST(InitialState, TwoSlitEnvelopeIsFlatTopped) {
    // exp(−((x − x0)/w)⁶): 0.98 at half a width, e^{−64} at two widths.
    const Built b = build(1.0, 64, 63.0, 0.0, 30.0, 2.0, 3.0, ProcessKind::two_slits);
    EXPECT_NEAR(b.psi.re[32], std::exp(-1.0 / 64), rounding);
    // e^{−64} is near 1.6e-28, far below an absolute tolerance of 1e-14, so the ratio is compared.
    EXPECT_NEAR(b.psi.re[35] / std::exp(-64.0), 1.0, 1e-12);
    EXPECT_EQ(b.psi.re[36], 0.0);  // ((5/2)⁶ ≈ 244 > 80
}

TEST(InitialState, CarrierIsEToTheMinusIK0X) {
    // The phase falls with x for k0 > 0: the packet is meant to move toward larger x.
    const Built b = build(1.0, 64, 63.0, 0.1, 1.0, 3.0, 1.0, ProcessKind::free_movement);
    EXPECT_NEAR(std::atan2(b.psi.im[2], b.psi.re[2]), -0.1, rounding);
    // Point 6 lies at x = 5: the phase counts from x = 0, not from x0 = 1, and stays inside the
    // range of atan2.
    EXPECT_NEAR(std::atan2(b.psi.im[6], b.psi.re[6]), -0.5, rounding);
}

}  // namespace
}  // namespace ondulor
