// The set-up common to all processes, and the processes without a central
// region: free movement (1), two slits (2), oscillators (3), constant force (5).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/setup_classical.h"
#include "setup_test_support.h"
#include "process_kind_print.h"

namespace ondulor {
namespace {

using testing::modulus_squared;
using testing::set_up_process;
using testing::text_of;

// Rounding of a few operations on values of order 1 … 100.
constexpr double arithmetic_tolerance = 1e-12;
// What survives the trip through a single-precision field.
constexpr double single_tolerance = 1e-5;

struct GridCase {
    ProcessKind process;
    std::int16_t n;
    double extent;
    double step;
    double dt;
    std::int16_t substeps;
    std::int16_t readout_mode;
    const char* energy_text;
    const char* second_text;
};

TEST(SetUp, EveryProcessWithItsDefaults_GridTimeStepAndReadouts) {
    // About 16.89 Å. The step d6/63 is then 0.268 Å, and 128 such steps give an extent of 34.3 Å.
    const double d6 = 6 * std::sqrt(2 * 15.0 / energy_unit);  // bound-state decay, Vh = 15
    const GridCase cases[] = {
        {ProcessKind::free_movement, 64, 30.0, 30.0 / 63, 0.025f, 1, 1, "3.60e+001", "2.00e+000"},
        {ProcessKind::two_slits, 64, 30.0, 30.0 / 63, 0.05f, 1, 3, "1.00e+001", "0.00e+000"},
        {ProcessKind::oscillator, 64, 25.0, 25.0 / 63, 0.025f, 2, 1, "3.60e+001", "2.00e+000"},
        {ProcessKind::rectangular_potential, 64, 63 * (25.0 / 63), 25.0 / 63, 0.025f, 1, 2, "3.60e+001", "2.00e+000"},
        {ProcessKind::constant_force, 64, 35.0, 35.0 / 63, 0.025f, 1, 2, "5.00e+000", "2.00e+000"},
        {ProcessKind::bound_state_decay, 128, 128 * (d6 / 63), d6 / 63, 0.025f, 1, 2, "1.00e+000", "1.50e+000"},
        {ProcessKind::resonance_tunnelling, 128, 128 * (25.0 / 63), 25.0 / 63, 0.025f, 1, 2, "4.00e+001", "2.00e+000"},
        {ProcessKind::step_potential, 64, 25.0, 25.0 / 63, 0.025f, 1, 2, "4.00e+001", "2.00e+000"},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.process);
        const auto s = set_up_process(c.process);
        const auto n = static_cast<std::size_t>(c.n);
        EXPECT_EQ(s->grid.n_points, c.n);
        // Bound-state decay and resonance tunnelling take N steps as their extent, the others N −
        // 1. For those two the spacing of grid_x therefore differs slightly from grid.step: for
        // the decay it averages 34.3/127 = 0.270 Å against 0.268 Å.
        EXPECT_NEAR(s->grid.extent, c.extent, arithmetic_tolerance);
        EXPECT_NEAR(s->grid.step, c.step, arithmetic_tolerance);
        // The grid itself always spans the extent with N − 1 spacings.
        EXPECT_EQ(s->fields.grid_x[1], 0.0);
        EXPECT_NEAR(s->fields.grid_x[n], c.extent, arithmetic_tolerance);
        EXPECT_EQ(s->grid.dt, c.dt);
        EXPECT_EQ(s->grid.substeps, c.substeps);
        EXPECT_EQ(s->readouts.readout_mode, c.readout_mode);
        // The frame counter starts at 1 while the clock starts at 0, so the state after the set-up
        // already counts as the first frame.
        EXPECT_EQ(s->history.frame_count, 1);
        EXPECT_EQ(s->grid.time, 0.0);
        EXPECT_EQ(text_of(s->readouts.readout_time), "0.00e+000");
        EXPECT_EQ(text_of(s->readouts.readout_energy), c.energy_text);
        EXPECT_EQ(text_of(s->readouts.readout_second), c.second_text);
        EXPECT_EQ(s->run.width_now, s->run.width);
        EXPECT_GE(s->grid.shown_points, 1);
        EXPECT_LE(s->grid.shown_points, c.n);
        // Processes without a classical particle need not set its position, so nothing is asserted
        // for them.
        if (has_classical_particle(c.process)) {
            EXPECT_EQ(s->particle.particle_x, static_cast<float>(s->run.start_x));
        }
    }
}

// The whole part of the resolution plus 5 is the power of two. 2.6 becomes 2, which gives 2^7 =
// 128 points; rounding would give 256. The extent stays at 30 Å, so a higher resolution only makes
// the grid finer.
TEST(SetUp, ResolutionWithAFraction_IsTruncated) {
    const struct {
        float resolution;
        std::int16_t log2_points, n;
    } cases[] = {{1.4f, 6, 64}, {2.6f, 7, 128}, {3.9f, 8, 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resolution);
        const auto s = set_up_process(ProcessKind::free_movement, {{1, c.resolution}});
        EXPECT_EQ(s->grid.log2_points, c.log2_points);
        EXPECT_EQ(s->grid.n_points, c.n);
        EXPECT_EQ(s->grid.shown_points, c.n);
        EXPECT_NEAR(s->ranges.x_max, 30.0, single_tolerance);
    }
}

// One state is reused on purpose. The step leaves the empty region 33 … 32, and the four processes
// that follow must not touch it. Code that reads these bounds has to check the process first,
// since they may come from an earlier set-up.
TEST(SetUp, ProcessesWithoutACentralRegion_LeaveRegionBoundsAlone) {
    auto s = std::make_unique<ProgramState>();
    testing::set_up_process(*s, ProcessKind::step_potential);
    for (const ProcessKind process : {ProcessKind::free_movement, ProcessKind::two_slits, ProcessKind::oscillator,
                                      ProcessKind::constant_force}) {
        testing::set_up_process(*s, process);
        EXPECT_EQ(s->regions.region_first, 33) << process;
        EXPECT_EQ(s->regions.region_last, 32) << process;
    }
}

// With k0 = 0 the distance 1/k0 is infinite, so no start left of the middle could satisfy the
// search. The factor stays at 1 and the packet is put at 30/2. A packet at rest has no phase,
// hence the zero imaginary part.
TEST(FreeMovementSetUp, ZeroEnergy_StopsTheSearchAtOnceInTheMiddle) {
    const auto s = set_up_process(ProcessKind::free_movement, {{2, 0.0f}});
    EXPECT_EQ(s->run.k0, 0.0);
    EXPECT_EQ(s->run.start_x, 15.0);
    EXPECT_EQ(s->run.start_factor, 1.0);
    EXPECT_EQ(s->particle.particle_x, 15.0f);
    for (std::size_t i = 1; i <= 64; ++i) EXPECT_EQ(s->fields.psi.im[i], 0.0) << i;
}

TEST(FreeMovementSetUp, StartSearch_StepsByAFifthOfTheWidth) {
    // The start lies where the tail has fallen below 1e-4 at x = 0 and the
    // centre is more than 1/k0 from it, or at the middle when that comes first.
    const struct {
        float width, energy;
        double start_x;
        const char* why;
    } cases[] = {
        {2, 36, 6.4, "tail: e^{-(6/2)^2} = 1.2e-4 is still too much at 6.0"},
        {5, 36, 15.0, "a tail this wide would pass the middle"},
        {1, 0.1f, 6.2, "1/k0 = 6.15 A decides, not the tail"},
        {1, 0.01f, 15.0, "1/k0 = 19.5 A lies beyond the middle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto s = set_up_process(ProcessKind::free_movement, {{2, c.energy}, {3, c.width}});
        EXPECT_NEAR(s->run.start_x, c.start_x, single_tolerance);
        // A start forced to the middle is not the factor times the width and need not meet either
        // condition, so these checks apply only to a search that succeeded.
        if (c.start_x < 15.0) {
            EXPECT_NEAR(s->run.start_factor * c.width, s->run.start_x, arithmetic_tolerance);
            EXPECT_LT(s->fields.density[1], 1e-4f);
            EXPECT_LT(1 / s->run.k0, s->run.start_x);
        }
        // The packet on the grid is the one that was found.
        const auto peak = static_cast<std::size_t>(std::lround(s->run.start_x / s->grid.step)) + 1;
        EXPECT_NEAR(modulus_squared(*s, peak), 1.0, 0.06);
    }
}

TEST(FreeMovementSetUp, FlatPotentialAndUnitPeak) {
    auto s = std::make_unique<ProgramState>();
    testing::set_up_process(*s, ProcessKind::rectangular_potential);  // leaves a barrier in potential_ev
    testing::set_up_process(*s, ProcessKind::free_movement);
    for (std::size_t i = 1; i <= 64; ++i) EXPECT_EQ(s->fields.potential_ev[i], 0.0f) << i;
    // The packet has a peak of 1, so the axis leaves a tenth of it free above.
    EXPECT_EQ(s->ranges.y_max, 1.1f);
    EXPECT_EQ(s->ranges.y_min, 0.0f);
    EXPECT_EQ(s->ranges.x_min, 0.0f);
    EXPECT_EQ(s->run.amplitude, 1.0);
}

// Each copy moves by half the slit distance, rounded to whole grid steps, so the shift depends on
// the resolution as well as on the distance.
TEST(TwoSlitSetUp, SlitShiftInGridSteps) {
    const struct {
        float resolution, distance;
        std::int16_t shift;
    } cases[] = {
        {1, 2, 2},   // nearest(1 / (30/63)) = nearest(2.1)
        {1, 5, 5},   // nearest(5.25)
        {2, 5, 11},  // nearest(2.5 / (30/127)) = nearest(10.58)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        const auto s = set_up_process(ProcessKind::two_slits, {{1, c.resolution}, {3, c.distance}});
        EXPECT_EQ(s->slits.slit_shift, c.shift);
        // The hint keeps the typed distance, not the rounded one: for 2 Å the copies really lie 4
        // steps, about 1.90 Å, apart.
        EXPECT_EQ(s->hints.slit_distance, c.distance);
    }
}

TEST(TwoSlitSetUp, DensityIsTheSuperpositionOfTwoShiftedCopies) {
    const auto s = set_up_process(ProcessKind::two_slits, {{3, 2.0f}});
    const auto& psi = s->fields.psi;
    // One flat-topped packet at rest in the middle.
    EXPECT_EQ(s->run.start_x, 15.0);
    EXPECT_EQ(s->run.envelope_power, 3.0);
    for (std::size_t i = 1; i <= 64; ++i) ASSERT_EQ(psi.im[i], 0.0) << i;
    for (int i = 1; i <= 64; ++i) {
        SCOPED_TRACE(i);
        // Copies shifted by ±2 points, held at the grid ends.
        const auto ia = static_cast<std::size_t>(std::max(i - 2, 1));
        const auto ib = static_cast<std::size_t>(std::min(i + 2, 64));
        const double sum = (psi.re[ia] + psi.re[ib]) * (psi.re[ia] + psi.re[ib]);
        const double both = psi.re[ia] * psi.re[ia] + psi.re[ib] * psi.re[ib];
        // Values up to 1e-25 are stored as 0. The first array holds the square of the sum, with
        // interference, the second the sum of the squares, without it.
        EXPECT_FLOAT_EQ(s->fields.density[static_cast<std::size_t>(i)], static_cast<float>(sum > 1e-25 ? sum : 0.0));
        EXPECT_FLOAT_EQ(s->fields.potential_ev[static_cast<std::size_t>(i)],
                        static_cast<float>(both > 1e-25 ? both : 0.0));
        const auto at = static_cast<std::size_t>(i);
        EXPECT_EQ(s->fields.plot_x[at], static_cast<float>(s->fields.grid_x[at]));
    }
    // In the middle both waves are near their flat top: the amplitudes add.
    EXPECT_GT(s->fields.density[32], 3.0f);
    EXPECT_LT(s->fields.potential_ev[32], 2.0f);
}

// Position runs along the vertical axis here, 0 … 30 Å, and the horizontal one ends at 5. A range
// check written for the other processes does not carry over.
TEST(TwoSlitSetUp, AxesExchangedAndSpeedForTheDistance) {
    const auto s = set_up_process(ProcessKind::two_slits);
    EXPECT_EQ(s->ranges.x_min, 0.0f);
    EXPECT_EQ(s->ranges.x_max, 5.0f);
    EXPECT_EQ(s->ranges.y_min, 0.0f);
    EXPECT_NEAR(s->ranges.y_max, 30.0, single_tolerance);
    EXPECT_EQ(s->grid.shown_points, 64);
    EXPECT_EQ(s->hints.slit_width, 1.5f);
    EXPECT_EQ(s->hints.slit_extent, 30.0f);
    EXPECT_DOUBLE_EQ(s->run.k0, std::sqrt(10.0 / energy_unit));
}

// Mode 1 shows the current width, which update_density derives from the fall of the peak. That
// relation holds for a packet that stays Gaussian, so any other form or a quartic term switches to
// mode 2.
TEST(OscillatorSetUp, CurrentWidthOnlyForAGaussianInAHarmonicWell) {
    const struct {
        float form, anharmonicity;
        std::int16_t readout_mode;
    } cases[] = {{1, 0, 1}, {1, 0.01f, 2}, {1.5f, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "p " << c.form << " a " << c.anharmonicity);
        const auto s = set_up_process(ProcessKind::oscillator, {{1, 2}, {4, c.form}, {5, c.anharmonicity}});
        EXPECT_EQ(s->readouts.readout_mode, c.readout_mode);
        EXPECT_EQ(s->run.envelope_power, c.form);
    }
}

TEST(OscillatorSetUp, WellAndPacketInTheMiddle) {
    const auto s = set_up_process(ProcessKind::oscillator);
    const double h = 12.5;
    // 3.786 · 78.125 = 295.8 eV at either end of the grid. The energy line at 36 leaves 259.8
    // above it, and dividing by 4.2 gives a squared amplitude of 61.9.
    const double edge_height = energy_unit * 0.5 * h * h;  // harmonic: a = 0
    EXPECT_EQ(s->run.start_x, 12.5);
    EXPECT_EQ(s->hints.energy_level, 36.0f);
    // The divisor is the single-precision 4.2 widened to double. A plain 4.2 differs by far more
    // than this comparison allows.
    EXPECT_DOUBLE_EQ(s->run.amplitude, std::sqrt((edge_height - 36) / static_cast<double>(4.2f)));
    EXPECT_NEAR(s->ranges.y_max, edge_height, single_tolerance * edge_height);
    EXPECT_EQ(s->ranges.y_max, s->fields.potential_ev[64]);
    // The potential's phase is taken over the sub-step dt/2.
    const double tau = static_cast<double>(0.025f) / 2;
    EXPECT_NEAR(s->fields.potential.pot_cos[1], std::cos(0.5 * h * h * tau), arithmetic_tolerance);
    EXPECT_NEAR(s->fields.potential.pot_sin[1], std::sin(-0.5 * h * h * tau), arithmetic_tolerance);
    EXPECT_EQ(s->particle.particle_x, 12.5f);
}

TEST(OscillatorSetUp, QuarticTermRaisesTheWell) {
    const auto s = set_up_process(ProcessKind::oscillator, {{1, 2}, {5, 0.05f}});
    const double u = 12.5;
    const double a = 0.05f;
    // The quartic part is 610.4 and the harmonic one 78.1, together about 2607 eV. Single
    // precision is spaced by 2.4e-4 there, so a tolerance of 1e-3 is about as tight as the field
    // permits.
    EXPECT_NEAR(s->fields.potential_ev[1], energy_unit * (0.5 * a * u * u * u * u + 0.5 * u * u), 1e-3);
    EXPECT_DOUBLE_EQ(s->oscillator.anharmonicity, a);
}

// With a negative drop the packet starts on the flat part at 23.2 Å and runs left against the
// ramp. With a positive one it starts on the ramp at 6.8 Å and runs right.
TEST(ConstantForceSetUp, StartSideFollowsTheSignOfTheDrop) {
    const struct {
        float drop;
        double start_x, energy_level, amplitude;
        bool moves_right;
    } cases[] = {
        {-50, 30 - static_cast<double>(6.8f), 5, std::sqrt(50.0), false},
        {50, 6.8f, 5 + 33, std::sqrt(55.0), true},  // the ramp is 50·13.2/20 = 33 eV high there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drop);
        const auto s = set_up_process(ProcessKind::constant_force, {{4, c.drop}});
        EXPECT_DOUBLE_EQ(s->run.start_x, c.start_x);
        EXPECT_NEAR(s->hints.energy_level, c.energy_level, single_tolerance * c.energy_level);
        EXPECT_DOUBLE_EQ(s->run.amplitude, c.amplitude);
        EXPECT_EQ(s->run.k0 > 0, c.moves_right);
        // The wave number comes from the typed 5 eV alone, about 1.149 in size. The height of the
        // ramp at the start raises the energy line, not the speed.
        EXPECT_DOUBLE_EQ(std::abs(s->run.k0), std::sqrt(5.0 / energy_unit));
        EXPECT_EQ(s->particle.particle_x, static_cast<float>(c.start_x));
        // The ramp falls from |F| at x = 0 to nothing beyond 20 A, whatever the sign.
        EXPECT_FLOAT_EQ(s->fields.potential_ev[1], 50.0f);
        for (std::size_t i = 1; i <= 64; ++i) {
            if (s->fields.grid_x[i] < 20) continue;
            EXPECT_EQ(s->fields.potential_ev[i], 0.0f) << i;
        }
    }
}

// With both values at 0 there is nothing to scale the packet by, and an amplitude of 0 would leave
// an empty grid. The set-up falls back to 1.
TEST(ConstantForceSetUp, NoEnergyAndNoDrop_TakeAUnitAmplitude) {
    const auto s = set_up_process(ProcessKind::constant_force, {{2, 0.0f}, {4, 0.0f}});
    EXPECT_EQ(s->run.amplitude, 1.0);
    EXPECT_EQ(s->ranges.y_max, 2.2f);
}

// The count is the whole part of 30/step, plus 1 for the point at x = 0. At resolution 2 that is
// 108.86, cut to 108, so 109 points end at 29.76 Å. The grid still reaches 35 Å; the rest is
// calculated but not shown.
TEST(ConstantForceSetUp, ShowsThePointsUpToAbout30A) {
    const struct {
        float resolution;
        std::int16_t shown;
        double x_max;
    } cases[] = {
        {1, 55, 30.0},             // 30/(35/63) is 54 exactly
        {2, 109, 108 * 35.0 / 127},
        {3, 219, 218 * 35.0 / 255},  // about 29.92
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resolution);
        const auto s = set_up_process(ProcessKind::constant_force, {{1, c.resolution}});
        EXPECT_EQ(s->grid.shown_points, c.shown);
        EXPECT_FLOAT_EQ(s->ranges.x_max, static_cast<float>(c.x_max));
        EXPECT_EQ(s->ranges.x_min, 0.0f);
        EXPECT_EQ(s->grid.extent, 35.0);
    }
}

}  // namespace
}  // namespace ondulor
