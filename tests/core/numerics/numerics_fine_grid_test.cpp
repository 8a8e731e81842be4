/*
 * Checks the fine grid's numerics against direct sums, closed forms and conservation laws. The
 * transform tests make a plan for a size and run it in place on random samples. The grid tests
 * keep a fixed order of calls: lay out the grid, set the potential, then the packet, then the
 * clock, and only after that advance frames and read probabilities, shares or measurements. The
 * particle test moves a classical position and velocity through potentials of the same type. Some
 * tests lay out one grid object again for each case.
 */
#include "numerics/fine_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <random>
#include <utility>

namespace ondulor {
namespace {

constexpr double round_trip_tolerance = 1e-14;  // relative, root mean square
constexpr double dft_tolerance = 1e-12;         // one output against the direct sum, inputs of size 1
constexpr double integral_tolerance = 1e-12;    // relative
constexpr double norm_tolerance = 1e-11;        // relative, after a few hundred frames
constexpr double described_frame_ns = 0.025 * 1.7326994060244618e-7;

void random_fill(FineSamples& re, FineSamples& im, std::size_t n, unsigned seed) {
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (std::size_t j = 0; j < n; ++j) {
        re[j] = value(engine);
        im[j] = value(engine);
    }
}

TEST(FineFft, ForwardIsTheDiscreteFourierTransform) {
    for (std::size_t n : {2u, 8u, 64u, 512u}) {
        auto plan = std::make_unique<FineFftPlan>();
        make_fine_fft_plan(*plan, n);
        FineSamples re{}, im{};
        random_fill(re, im, n, 7);
        const FineSamples in_re = re, in_im = im;
        fine_fft_forward(*plan, re, im);
        for (std::size_t q = 0; q < n; ++q) {
            std::complex<double> sum = 0.0;
            // The product j·q is reduced modulo n before it becomes an angle: a whole turn changes
            // nothing, and a small angle loses less to rounding. For n = 512 and j = q = 511 the
            // product 261121 leaves 1, so the angle is −2π/512 instead of about −3204.
            for (std::size_t j = 0; j < n; ++j)
                sum += std::complex<double>(in_re[j], in_im[j]) *
                       std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(j * q % n) / static_cast<double>(n));
            EXPECT_NEAR(re[q], sum.real(), dft_tolerance * static_cast<double>(n)) << "n " << n << " q " << q;
            EXPECT_NEAR(im[q], sum.imag(), dft_tolerance * static_cast<double>(n)) << "n " << n << " q " << q;
        }
    }
}

// The round trip closes only if the inverse carries the factor 1/n, because the forward transform
// is the bare sum. One plan object is refilled for each power of two from 2 up.
TEST(FineFft, InverseUndoesForwardAtEverySize) {
    auto plan = std::make_unique<FineFftPlan>();
    for (std::size_t n = 2; n <= fine_fft_max_points; n *= 2) {
        make_fine_fft_plan(*plan, n);
        FineSamples re{}, im{};
        random_fill(re, im, n, static_cast<unsigned>(n));
        const FineSamples in_re = re, in_im = im;
        fine_fft_forward(*plan, re, im);
        fine_fft_inverse(*plan, re, im);
        double error = 0.0, size = 0.0;
        for (std::size_t j = 0; j < n; ++j) {
            error += std::norm(std::complex<double>(re[j] - in_re[j], im[j] - in_im[j]));
            size += std::norm(std::complex<double>(in_re[j], in_im[j]));
        }
        EXPECT_LT(std::sqrt(error / size), round_trip_tolerance) << "n " << n;
    }
}

struct Layout {
    double extent;
    std::size_t display_points;
};
constexpr Layout layouts[] = {{25.0, 64}, {50.0 * 127.0 / 126.0, 128}, {101.19, 256}};

TEST(FineGrid, DisplayPointsAreFineSamplesAtTheDescribedPlaces) {
    auto grid = std::make_unique<FineGrid>();
    for (const Layout& l : layouts) {
        const std::size_t n = fine_grid_points(l.extent, l.display_points);
        lay_out_fine_grid(*grid, l.extent, l.display_points, fine_display_stride(l.display_points, n), n, 0.0, 0.0);
        for (std::size_t i : {std::size_t{1}, l.display_points / 2, l.display_points}) {
            // Display points count from 1, so point i sits (i − 1) strides after display_first.
            // For extent 25 and 64 points, point 32 must lie at 31·25/63 ≈ 12.30, the first at 0
            // and the last at 25.
            const double x = fine_x(*grid, grid->display_first + (i - 1) * grid->display_stride);
            EXPECT_NEAR(x, static_cast<double>(i - 1) * l.extent / static_cast<double>(l.display_points - 1), 1e-12);
        }
        EXPECT_LE(grid->h, fine_spacing_goal) << l.display_points;
        // The extension on each side is about half the shown part.
        EXPECT_GT(-grid->x_first, 0.45 * l.extent);
    }
}

// A barrier keeps its typed width and height, and its middle, however the
// fine cells fall across its edges.
TEST(FineGrid, BarrierReadsBackAsTyped) {
    auto grid = std::make_unique<FineGrid>();
    struct Case {
        double width, height;
    };
    for (const Layout& l : layouts) {
        for (const Case c : {Case{1.0, 40.0}, Case{0.2, 15.0}, Case{2.37, -30.0}}) {
            lay_out_fine_grid(*grid, l.extent, l.display_points, fine_display_stride(l.display_points, fine_points), fine_points,
                              0.0, 0.0);
            FinePotential v;
            v.shape = FineShape::rectangle;
            v.left = l.extent / 2 - c.width / 2;
            v.right = l.extent / 2 + c.width / 2;
            v.height = c.height;
            set_fine_potential(*grid, v);
            double area = 0.0, moment = 0.0, highest = 0.0;
            for (std::size_t j = 0; j < grid->n; ++j) {
                // These sums stand for the integrals of V and of V·x: the first divided by the
                // height is the width, the second divided by the first is the centre. Both
                // quotients are free of the height's sign, so the case of −30 needs no treatment
                // of its own.
                area += grid->v_ev[j] * grid->h;
                moment += grid->v_ev[j] * grid->h * fine_x(*grid, j);
                highest = std::max(highest, std::abs(grid->v_ev[j]));
            }
            EXPECT_NEAR(area / c.height, c.width, integral_tolerance * l.extent) << l.display_points << " " << c.width;
            EXPECT_NEAR(moment / area, l.extent / 2, 1e-9) << l.display_points << " " << c.width;
            // At least one cell must keep the full height, even at width 0.2, and no cell may
            // exceed it.
            EXPECT_NEAR(highest, std::abs(c.height), 1e-12 * std::abs(c.height));
        }
    }
}

// The potential of each shape at a few points, and its force as the slope.
TEST(FineGrid, ShapesAndTheirForces) {
    FinePotential well{FineShape::decay_well, 5.0, 0.0, 7.5, 15.0};
    EXPECT_NEAR(fine_potential_ev(well, 7.5), 15.0, 1e-12);
    EXPECT_NEAR(fine_potential_ev(well, 7.5 + 1.0 / 3.0), 15.0 / std::numbers::e, 1e-12);
    FinePotential ramp{FineShape::ramp, 0.0, 0.0, 20.0, 50.0};
    EXPECT_NEAR(fine_potential_ev(ramp, 6.8), 50.0 * 13.2 / 20.0, 1e-12);
    FinePotential oscillator{FineShape::oscillator, 12.5, 0.0, 0.0, 0.0, 1.893, 0.1};
    FinePotential twin{FineShape::double_well, 20.0, 17.0, 23.0, 50.0, 50.0 / 9.0};
    for (const FinePotential& v : {well, ramp, oscillator, twin}) {
        for (double x : {3.1, 9.0, 14.2, 18.5, 21.0, 26.0}) {
            // A central difference: its own error falls with h², while rounding grows as h
            // shrinks. The points must stay farther than h from a kink, where the difference would
            // average the slopes of both sides.
            const double h = 1e-6;
            const double slope = (fine_potential_ev(v, x + h) - fine_potential_ev(v, x - h)) / (2 * h);
            EXPECT_NEAR(fine_force_ev(v, x), -slope, 1e-5 * (1.0 + std::abs(slope))) << x;
        }
    }
}

// Without an absorber in reach the step is unitary; with one, what it
// takes is counted, so nothing is lost either way.
TEST(FineGrid, StepsKeepOrCountEveryProbability) {
    auto grid = std::make_unique<FineGrid>();
    lay_out_fine_grid(*grid, 25.0, 64, fine_display_stride(64, 1024), 1024, 0.0, 0.0);
    FinePotential v{FineShape::rectangle, 0.0, 12.0, 13.0, 40.0};
    set_fine_potential(*grid, v);
    set_fine_packet(*grid, 1.0, std::sqrt(20.0 / fine_energy_unit), 6.0, 1.0, 1.0, false);
    set_fine_clock(*grid, described_frame_ns, 8);
    const double norm0 = fine_probability(*grid, -1e9, 1e9);
    for (int f = 0; f < 60; ++f) advance_fine_frame(*grid);  // reflected and through, hardly absorbed
    const double absorbed = grid->absorbed_left + grid->absorbed_right;
    EXPECT_LT(absorbed, 1e-3 * norm0);
    EXPECT_NEAR((fine_probability(*grid, -1e9, 1e9) + absorbed) / norm0, 1.0, norm_tolerance);
    for (int f = 0; f < 1500; ++f) advance_fine_frame(*grid);
    EXPECT_GT(grid->absorbed_left + grid->absorbed_right, 0.5 * norm0);
    const FineShares s = fine_shares(*grid, v.left, v.right);
    // The three shares still add up to the starting sum although much of the packet has gone from
    // the grid, so fine_shares has to include the absorbed amounts.
    EXPECT_NEAR((s.left + s.centre + s.right) / norm0, 1.0, norm_tolerance);
}

// A Gaussian spreads freely as σ(t) = σ0·√(1 + (t/σ0²)²) in these units
// (ħ = 1, m = 1/2), and its mean wave number and energy stay what they were.
TEST(FineGrid, FreePacketSpreadsAsTheClosedForm) {
    auto grid = std::make_unique<FineGrid>();
    lay_out_fine_grid(*grid, 30.0, 256, fine_display_stride(256, 2048), 2048, 0.0, 0.0);
    set_fine_potential(*grid, FinePotential{});
    const double k0 = std::sqrt(36.0 / fine_energy_unit);
    set_fine_packet(*grid, 1.0, k0, 5.0, 1.0, 1.0, false);
    set_fine_clock(*grid, described_frame_ns, 8);
    for (int f = 0; f < 40; ++f) advance_fine_frame(*grid);
    PacketMeasurements m;
    measure_fine_grid(*grid, m);
    // An envelope exp(−(x − x0)²/2) gives a density of variance 1/2, hence σ0 = 1/√2 and a
    // wave-number spread of 1/(2·σ0) = 1/√2, whose square is the 1/2 used for dk2.
    const double sigma0 = 1.0 / std::sqrt(2.0);
    const double t = 40 * described_frame_ns / fine_time_unit_ns;
    EXPECT_NEAR(m.delta_x, sigma0 * std::sqrt(1.0 + std::pow(t / (sigma0 * sigma0), 2)), 1e-9);
    EXPECT_NEAR(m.mean_p, k0, 1e-9);
    EXPECT_NEAR(m.delta_p, 1.0 / (2.0 * sigma0), 1e-9);
    // ⟨H⟩ = C·(k0² + Δk²), and the spread of a Gaussian's k² gives ΔE.
    const double dk2 = 0.5;
    EXPECT_NEAR(m.energy_mean, fine_energy_unit * (k0 * k0 + dk2), 1e-8);
    // For a Gaussian in k the variance of k² is 4·k0²·Δk² + 2·Δk⁴; with Δk² = 1/2 that is 2·k0² +
    // 1/2.
    EXPECT_NEAR(m.energy_spread, fine_energy_unit * std::sqrt(4 * k0 * k0 * dk2 + 2 * dk2 * dk2), 1e-7);
    EXPECT_EQ(m.grid_points, 2048);
}

// The classical particle swings with the harmonic period 2π/ω, ω = √(2·C·K)/ħ,
// and keeps its energy across the edges of a barrier it crosses.
TEST(FineParticle, HarmonicPeriodAndBarrierCrossing) {
    FinePotential oscillator{FineShape::oscillator, 12.5, 0.0, 0.0, 0.0, 1.893};
    // With ħ = 1 and m = 1/2 the velocity is 2k, so an energy E means 2·√(E/C); here E = 10 at the
    // bottom of the well.
    FineParticle p{12.5, 2.0 * std::sqrt(10.0 / fine_energy_unit)};
    const double omega = std::sqrt(2.0 * fine_energy_unit * 2.0 * 1.893) / fine_energy_unit;  // per fine time unit
    const double period = 2.0 * std::numbers::pi / omega;
    advance_fine_particle(p, oscillator, period, 2000);
    EXPECT_NEAR(p.x, 12.5, 1e-9);

    FinePotential barrier{FineShape::rectangle, 0.0, 10.0, 12.0, 5.0};
    FineParticle q{5.0, 2.0 * std::sqrt(20.0 / fine_energy_unit)};
    advance_fine_particle(q, barrier, 5.0 / q.velocity, 100);  // to x = 10 exactly
    advance_fine_particle(q, barrier, 0.25, 1000);  // half way through
    // Inside the barrier 20 − 5 = 15 is left as kinetic energy. The force of a rectangle is zero
    // away from its edges, so the speed has to jump at the edge by the energy balance.
    EXPECT_NEAR(q.velocity, 2.0 * std::sqrt(15.0 / fine_energy_unit), 1e-12);
    FineParticle r{5.0, 2.0 * std::sqrt(4.0 / fine_energy_unit)};
    advance_fine_particle(r, barrier, 20.0, 1000);
    // With an energy of 4, below the height of 5, the particle must turn back at x = 10.
    EXPECT_LT(r.velocity, 0.0);
    EXPECT_LT(r.x, 10.0);
}

// The probability and the peak over an interval take exactly the samples
// whose x lies in it, also where an end falls on a sample or beyond the grid.
TEST(FineGrid, ProbabilityAndPeakTakeEverySampleOfTheirInterval) {
    auto grid = std::make_unique<FineGrid>();
    lay_out_fine_grid(*grid, 25.0, 64, fine_display_stride(64, 1024), 1024, 0.0, 0.0);
    random_fill(grid->re, grid->im, grid->n, 11u);
    const double first = grid->x_first, last = fine_x(*grid, grid->n - 1);
    const double on_sample = fine_x(*grid, 300), next = fine_x(*grid, 301);
    // Ends at ±1e300 cannot be converted to an index without clamping first, and the ends at
    // first, last, sample 300 and sample 301 test which side of an interval is closed.
    const std::pair<double, double> intervals[] = {
        {-1e300, 1e300}, {-1e300, on_sample}, {on_sample, next}, {on_sample, 1e300}, {first, last},
        {first - 1.0, first}, {last, last + 1.0}, {0.0, 25.0}, {last + 1.0, last + 2.0}, {5.0, 5.0 + 1e-9}};
    for (const auto& [from, to] : intervals) {
        double sum = 0.0, peak = 0.0;
        for (std::size_t j = 0; j < grid->n; ++j) {
            const double x = fine_x(*grid, j);
            const double r = grid->re[j] * grid->re[j] + grid->im[j] * grid->im[j];
            // The probability takes [from, to), so adjoining intervals share no sample, while the
            // peak takes both ends. For the pair (on_sample, next) the sum holds sample 300 alone
            // and the peak compares 300 with 301.
            if (x >= from && x < to) sum += r;
            if (x >= from && x <= to) peak = std::max(peak, r);
        }
        EXPECT_EQ(fine_probability(*grid, from, to), sum) << from << " … " << to;
        EXPECT_EQ(fine_peak_density(*grid, from, to), peak) << from << " … " << to;
    }
}

}  // namespace
}  // namespace ondulor
