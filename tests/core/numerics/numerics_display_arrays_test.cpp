/*
 * Checks the conversion of a wave function to single-precision plot arrays, the clearing of such
 * arrays, and the classical particle that is stepped frame by frame through a field, an oscillator
 * and a barrier. The particle tests share one protocol: a call with time 0 places the particle and
 * sets its starting velocity, and later calls with a growing time advance the state kept in the
 * same ClassicalParticle. Expected motion comes from closed formulas in which speed is twice the
 * wave number, or twice the root of energy over energy_unit. Grid indices start at 1.
 */
#include "numerics/display_arrays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "numerics/units.h"

namespace ondulor {
namespace {

// The field and barrier models keep the position in single precision: a
// frame's displacement is known to the rounding of two positions below 64 Å.
constexpr double position_rounding = 8e-6;
// A single-precision value widened to double, so the expected displacements are computed with the
// very number passed to the step functions.
constexpr double dt = 0.025f;

struct SpeedCase {
    std::int16_t n;
    double f;
};
// The factor scales the distance covered per frame and comes closer to 1 as N grows. The f suffix
// keeps the single-precision value in the double field.
constexpr SpeedCase speed_factors[] = {{64, 1.015233f}, {128, 1.00737f}, {256, 1.003387f}};

// The density is re² + im²: point 1 gives 0.25 + 0.0625 = 0.3125, which is exact in single
// precision. Points 2 and 3 lie on either side of the floor, 1e-31 becoming zero and 1e-29
// surviving.
TEST(DisplayArrays, SinglePrecisionCopiesWithTinyDensitiesZeroed) {
    GridDoubles grid_x;
    WaveFunction psi;
    grid_x[1] = 0.1;
    psi.re[1] = 0.5;
    psi.im[1] = 0.25;
    grid_x[2] = 1.0 / 3.0;
    psi.re[2] = std::sqrt(1e-31);  // density 1e-31: below the floor
    grid_x[3] = 2.0;
    psi.im[3] = std::sqrt(1e-29);
    GridReals plot_x;
    GridReals density;
    density[4] = 7.0f;  // beyond N: untouched
    make_display_arrays(plot_x, grid_x, density, psi.im, psi.re, 3);
    EXPECT_EQ(plot_x[1], 0.1f);
    EXPECT_EQ(plot_x[2], static_cast<float>(1.0 / 3.0));
    EXPECT_EQ(density[1], 0.3125f);
    EXPECT_EQ(density[2], 0.0f);
    EXPECT_NEAR(density[3], 1e-29f, 1e-35f);
    EXPECT_EQ(density[4], 7.0f);
}

TEST(ClearReals, ZeroesTheFirstNOnly) {
    GridReals values;
    values.fill(2.0f);
    clear_reals(values, 128);
    for (int i = 1; i <= 128; ++i) ASSERT_EQ(values[i], 0.0f) << i;
    EXPECT_EQ(values[129], 2.0f);
}

// For N = 64 a frame covers 2 · 1.6 · 1.015233 · 0.025 ≈ 0.0812 Å, so 200 frames end near 23 Å,
// within the range for which position_rounding holds.
TEST(ClassicalField, FreeParticleMoves2K0FDtPerFrame) {
    constexpr double k0 = 1.6;
    for (const SpeedCase c : speed_factors) {
        ClassicalParticle particle;
        classical_field_step(particle, 6.8, 0.0, energy_unit, k0, dt, 0.0, c.n);
        EXPECT_EQ(particle.particle_x, 6.8f);
        double t = 0.0;
        for (int frame = 1; frame <= 200; ++frame) {
            const float before = particle.particle_x;
            // Time moves on before the call, because passing 0 again would put the particle back
            // at its start.
            t += dt;
            classical_field_step(particle, 6.8, 0.0, energy_unit, k0, dt, t, c.n);
            ASSERT_NEAR(particle.particle_x - before, 2 * k0 * c.f * dt, position_rounding)
                << "N=" << c.n << " frame " << frame;
        }
    }
}

TEST(ClassicalField, ForceActsOnTheFirst20AngstromOnly_alwaysTowardLargerX) {
    for (const double v_field : {3.0, -3.0}) {
        ClassicalParticle particle;
        classical_field_step(particle, 6.8, v_field, energy_unit, 0.5, dt, 0.0, 128);
        // The field energy of 3 falls evenly over 20 Å. The gain uses the magnitude, so both signs
        // of v_field must give the same push, and it has no speed factor because that enters only
        // the displacement.
        const double gain = 2 * (3.0 / energy_unit) / 20 * dt;
        double t = 0.0;
        int frames_beyond = 0;
        while (frames_beyond < 50) {
            // Sampled before the step: the position at the start of a frame decides whether it
            // gains velocity, so the frame that crosses 20 Å still gets the full gain.
            const bool inside = particle.particle_x <= 20.0f;
            const double v_before = particle.field_velocity;
            t += dt;
            classical_field_step(particle, 6.8, v_field, energy_unit, 0.5, dt, t, 128);
            if (inside) {
                ASSERT_NEAR(particle.field_velocity - v_before, gain, 1e-15) << "x=" << particle.particle_x;
            } else {
                ASSERT_EQ(particle.field_velocity, v_before) << "x=" << particle.particle_x;
                ++frames_beyond;
            }
            // Bounds the loop at about 4000 frames if the particle fails to pass 20 Å.
            ASSERT_LT(t, 100.0) << "the particle never left the field";
        }
    }
}

TEST(ClassicalField, StartAgainResetsPositionAndVelocity) {
    ClassicalParticle particle;
    classical_field_step(particle, 3.0, 2.0, energy_unit, 1.0, dt, 0.0, 64);
    classical_field_step(particle, 3.0, 2.0, energy_unit, 1.0, dt, dt, 64);
    // The preceding frame has moved and accelerated the particle, so the restart has something to
    // undo. With k0 = -1 the new velocity must be exactly 2 · k0 = -2, free of any earlier gain.
    classical_field_step(particle, 3.0, 2.0, energy_unit, -1.0, dt, 0.0, 64);
    EXPECT_EQ(particle.particle_x, 3.0f);
    EXPECT_EQ(particle.field_velocity, -2.0);
}

// The oscillator about L/2: with the speed factor on both the velocity and
// the position, u(t) = (v0/√2)·sin(√2·f·t) in the harmonic case.
TEST(ClassicalOscillator, HarmonicSwingReachesV0OverRoot2) {
    constexpr double l = 30.0;
    constexpr double e = 2.0;
    const double v0 = 2 * std::sqrt(e / energy_unit);
    for (const SpeedCase c : speed_factors) {
        ClassicalParticle particle;
        classical_oscillator_step(particle, e, energy_unit, 0.0, l, 0.0, dt, c.n);
        EXPECT_EQ(particle.particle_x, 15.0f);
        double largest = 0.0;
        double smallest = 0.0;
        double t = 0.0;
        for (int frame = 1; frame <= 400; ++frame) {
            t += dt;
            classical_oscillator_step(particle, e, energy_unit, 0.0, l, t, dt, c.n);
            // The oscillator keeps its position in double precision; particle_x is the rounded
            // copy.
            EXPECT_EQ(particle.particle_x, static_cast<float>(particle.oscillator_x));
            largest = std::max(largest, particle.oscillator_x - l / 2);
            smallest = std::min(smallest, particle.oscillator_x - l / 2);
            // At frame 40 t is 1, a phase of about 1.42 to 1.44 rad, just short of the first
            // turning point. This checks the timing, which the two extremes alone would not.
            if (frame == 40) {
                EXPECT_NEAR(particle.oscillator_x - l / 2, v0 / std::sqrt(2.0) * std::sin(std::sqrt(2.0) * c.f * t),
                            1e-3)
                    << c.n;
            }
        }
        // The speed factor alters the pace but not the amplitude. The 400 frames cover about 14
        // rad, more than two full swings, so both extremes are reached.
        EXPECT_NEAR(largest, v0 / std::sqrt(2.0), 1e-3) << c.n;
        EXPECT_NEAR(smallest, -v0 / std::sqrt(2.0), 1e-3) << c.n;
    }
}

TEST(ClassicalOscillator, AnharmonicSwingIsNarrowerAndSymmetric) {
    // u³ keeps the sign of u, so the quartic term pulls back on both sides.
    ClassicalParticle particle;
    classical_oscillator_step(particle, 2.0, energy_unit, 0.5, 30.0, 0.0, dt, 128);
    double largest = 0.0;
    double smallest = 0.0;
    double t = 0.0;
    for (int frame = 1; frame <= 400; ++frame) {
        t += dt;
        classical_oscillator_step(particle, 2.0, energy_unit, 0.5, 30.0, t, dt, 128);
        largest = std::max(largest, particle.oscillator_x - 15.0);
        smallest = std::min(smallest, particle.oscillator_x - 15.0);
    }
    // Turning point where u² + anharmonicity·u⁴ = v0²/2 (energy (v/2)² + v(u)).
    const double v0 = 2 * std::sqrt(2.0 / energy_unit);
    // Positive root of the quadratic in u². With anharmonicity 0.5 it reduces to u² = -1 + √(1 +
    // v0²), which is less than the harmonic v0²/2.
    const double u_turn = std::sqrt((-1 + std::sqrt(1 + 4 * 0.5 * v0 * v0 / 2)) / (2 * 0.5));
    EXPECT_NEAR(largest, u_turn, 2e-3);
    EXPECT_NEAR(smallest, -u_turn, 2e-3);
}

// Here v0 is the barrier height, not a speed. The constructor makes the call at time 0, so a new
// run stands at x = 5, ahead of the barrier between xa and xb, and frame() can be called at once.
struct BarrierRun {
    ClassicalParticle particle;
    double v0, e;
    double xa = 10.0;
    double xb = 12.0;
    std::int16_t n = 128;
    double t = 0.0;

    BarrierRun(double height, double energy) : v0(height), e(energy) {
        classical_barrier_step(particle, 5.0, v0, energy_unit, e, dt, 0.0, xa, xb, n);
    }
    // The displacement of one frame.
    double frame() {
        const float before = particle.particle_x;
        t += dt;
        classical_barrier_step(particle, 5.0, v0, energy_unit, e, dt, t, xa, xb, n);
        return particle.particle_x - before;
    }
};

TEST(ClassicalBarrier, BelowTheTopTurnsBackAtTheEdgeForGood) {
    BarrierRun run(2.0, 1.0);
    const double speed = 2 * std::sqrt(1.0 / energy_unit) * 1.00737f * dt;  // per frame
    // A frame is made of ten sub-steps, so the particle can pass the edge by at most a tenth of a
    // frame's path before it is turned.
    const double sub_step = speed / 10;
    int frame = 0;
    while (run.particle.reflected == 0) {
        run.frame();
        ASSERT_LT(++frame, 1000);
    }
    // Reversed on the first sub-step inside: never deeper than one sub-step.
    EXPECT_LE(run.particle.particle_x, run.xa + sub_step + position_rounding);
    // The stored velocity is only reversed in sign and leaves out the speed factor, which speed
    // above includes.
    EXPECT_EQ(run.particle.barrier_velocity, -2 * std::sqrt(1.0 / energy_unit));
    for (int k = 0; k < 500; ++k) ASSERT_NEAR(run.frame(), -speed, position_rounding) << "frame " << k;
    EXPECT_LT(run.particle.particle_x, 0.0f);  // still going back long after leaving
}

TEST(ClassicalBarrier, AboveTheTopCrossesSlowerAndResumes) {
    BarrierRun run(0.5, 2.0);
    const double f = 1.00737f;
    const double outside = 2 * std::sqrt(2.0 / energy_unit) * f * dt;
    // Over the barrier 2 - 0.5 = 1.5 of the energy is left for motion, so the speed there is √0.75
    // ≈ 0.87 of the speed outside.
    const double inside = 2 * std::sqrt(1.5 / energy_unit) * f * dt;
    int inside_frames = 0;
    int beyond_frames = 0;
    while (beyond_frames < 20) {
        const float start = run.particle.particle_x;
        const double moved = run.frame();
        const float end = run.particle.particle_x;
        // Only frames lying wholly in one region are compared. A frame that crosses an edge mixes
        // both speeds, matches neither branch and is skipped.
        if (start >= 10.0f && end <= 12.0f) {
            ASSERT_NEAR(moved, inside, position_rounding) << "x=" << start;
            ++inside_frames;
        } else if (start > 12.0f || end < 10.0f) {
            ASSERT_NEAR(moved, outside, position_rounding) << "x=" << start;
            if (start > 12.0f) ++beyond_frames;
        }
        ASSERT_LT(run.t, 100.0);
    }
    EXPECT_EQ(run.particle.reflected, 0);
    // Makes sure the slower speed was really compared, since the loop could otherwise end without
    // an inside frame.
    EXPECT_GT(inside_frames, 5);
}

}  // namespace
}  // namespace ondulor
