// The set-up of the processes with a central region: the rectangular
// potential (4), bound-state decay (6), resonance tunnelling (7), the step (8).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "setup_test_support.h"

namespace ondulor {
namespace {

using testing::set_up_process;
using testing::text_of;

constexpr double arithmetic_tolerance = 1e-12;
constexpr double single_tolerance = 1e-5;

// Widening to double is exact, so the tests may compare the result with single-precision literals
// for equality.
double potential_at(const ProgramState& s, std::size_t i) { return s.fields.potential_ev[i]; }

// 0.2 Å is less than the step of 0.397 Å, so no point need lie inside the barrier and N/2 = 32 is
// taken instead. The drawn edges lie half a step to either side, so the barrier appears one step
// wide, not 0.2 Å.
TEST(RectangularPotentialSetUp, NarrowerThanOneStep_IsTheSinglePointNOver2) {
    const auto s = set_up_process(ProcessKind::rectangular_potential, {{4, 0.2f}});
    EXPECT_EQ(s->regions.region_first, 32);
    EXPECT_EQ(s->regions.region_last, 32);
    for (std::size_t i = 1; i <= 64; ++i) EXPECT_EQ(potential_at(*s, i), i == 32 ? 40.0f : 0.0f) << i;
    const auto& x = s->fields.grid_x;
    EXPECT_DOUBLE_EQ(s->rectangle.x_left, (x[31] + x[32]) / 2);
    EXPECT_DOUBLE_EQ(s->rectangle.x_right, (x[33] + x[32]) / 2);
}

TEST(RectangularPotentialSetUp, WiderBarrier_CoversThePointsStrictlyInside) {
    // 3 A about 12.5 A: the points at 11.1 … 13.9 A, indices 29 … 36.
    const auto s = set_up_process(ProcessKind::rectangular_potential);
    EXPECT_EQ(s->regions.region_first, 29);
    EXPECT_EQ(s->regions.region_last, 36);
    for (std::size_t i = 1; i <= 64; ++i)
        EXPECT_EQ(potential_at(*s, i), i >= 29 && i <= 36 ? 40.0f : 0.0f) << i;
    const auto& x = s->fields.grid_x;
    // Each edge is drawn halfway between the last point outside and the first inside: about 10.91
    // and 14.09 Å. The barrier thus looks 8 steps or 3.17 Å wide, although 3 Å was typed.
    EXPECT_DOUBLE_EQ(s->rectangle.x_left, (x[28] + x[29]) / 2);
    EXPECT_DOUBLE_EQ(s->rectangle.x_right, (x[37] + x[36]) / 2);
    EXPECT_EQ(s->ranges.y_min, 0.0f);
    EXPECT_EQ(s->particle.particle_x, static_cast<float>(s->run.start_x));
}

// The amplitude is the larger of √E and √(|V0|/4.5). For 36 and −100 this is 6 against 4.71, for 3
// and ±120 it is 5.16 against 1.73. In the latter case the axis ends at 4.5 · 26.67 = 120, just
// the height of the barrier.
TEST(RectangularPotentialSetUp, AmplitudeAndFloorFollowAWell) {
    const struct {
        float energy, height;
        double amplitude;
    } cases[] = {
        {36, -100, 6.0},                       // √36 beats √(100/4.5)
        {3, -120, std::sqrt(120 / 4.5)},       // the depth decides: A uses |V0|
        {3, 120, std::sqrt(120 / 4.5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        const auto s = set_up_process(ProcessKind::rectangular_potential, {{2, c.energy}, {5, c.height}});
        EXPECT_NEAR(s->run.amplitude, c.amplitude, arithmetic_tolerance);
        // A well pulls the floor of the plot down to its bottom, while a barrier leaves it at 0.
        EXPECT_EQ(s->ranges.y_min, std::min(c.height, 0.0f));
        EXPECT_FLOAT_EQ(s->ranges.y_max, static_cast<float>(4.5 * c.amplitude * c.amplitude));
        EXPECT_EQ(s->hints.energy_level, c.energy);
    }
}

TEST(RectangularPotentialSetUp, LongerGridsKeepTheStepAndSearchFromNearTheCentre) {
    for (const float resolution : {2.0f, 3.0f}) {
        SCOPED_TRACE(resolution);
        const auto s = set_up_process(ProcessKind::rectangular_potential, {{1, resolution}});
        // At 128 points the grid is 127 · 25/63 = 50.4 Å long and the search is counted from 12.7
        // Å; at 256 points from 38.1 Å. On 64 points this base would be 0, so the packet keeps a
        // similar distance from the barrier on each grid.
        const double base = s->grid.extent / 2 - 12.5;
        EXPECT_NEAR(s->run.start_x - base, s->run.start_factor * 2.0, arithmetic_tolerance);
        EXPECT_LT(s->fields.density[1], s->run.amplitude * 1e-4f);
        EXPECT_NEAR(s->fields.grid_x[2], 25.0 / 63, arithmetic_tolerance);
    }
}

// The absorbing layer begins at absorb_start and runs to the last point n; beta is the exponent
// reached there. Longer layers, 12, 32 and 96 steps, go with a smaller beta.
struct AbsorberCase {
    float resolution;
    std::int16_t n, absorb_start;
    float beta;
};

TEST(BoundStateDecaySetUp, AbsorbingMaskFallsSmoothlyToExpMinusBeta) {
    const AbsorberCase cases[] = {{1, 64, 52, 0.1f}, {2, 128, 96, 0.08f}, {3, 256, 160, 0.03f}};
    for (const AbsorberCase& c : cases) {
        SCOPED_TRACE(c.n);
        const auto s = set_up_process(ProcessKind::bound_state_decay, {{1, c.resolution}});
        const AbsorberMask& a = s->fields.absorber;
        EXPECT_EQ(a.absorb_on, 1);
        EXPECT_EQ(a.absorb_start, c.absorb_start);
        // cos(3.14/2) is 8e-4, not 0: the first factor is 1 only to rounding.
        EXPECT_NEAR(a.mask[static_cast<std::size_t>(c.absorb_start)], 1.0, 1e-4);
        // About 0.905, 0.923 and 0.970 for the three grids. Beta is single precision widened to
        // double, and the close comparison depends on that.
        EXPECT_DOUBLE_EQ(a.mask[static_cast<std::size_t>(c.n)], std::exp(-static_cast<double>(c.beta)));
        // The check begins one point after the start, since each factor is compared with its left
        // neighbour. A plateau would fail as well as a rise.
        for (auto i = static_cast<std::size_t>(c.absorb_start) + 1; i <= static_cast<std::size_t>(c.n); ++i)
            EXPECT_LT(a.mask[i], a.mask[i - 1]) << i;
    }
}

TEST(BoundStateDecaySetUp, GridOfNStepsOfD63) {
    const auto s = set_up_process(ProcessKind::bound_state_decay);  // 128 points, Vh = 15
    // The well is centred at D/3, so halfway along D the distance from the centre is D/6 =
    // √(2·Vh/energy_unit). There the harmonic potential has climbed to exactly Vh.
    const double d = 6 * std::sqrt(2 * 15.0 / energy_unit);
    EXPECT_DOUBLE_EQ(s->decay.length_scale, d);
    EXPECT_DOUBLE_EQ(s->grid.step, d / 63);
    EXPECT_DOUBLE_EQ(s->grid.extent, 128 * (d / 63));  // about 2.03·D
    EXPECT_DOUBLE_EQ(s->run.start_x, d / 3);
    // The wall stands about as high as Vh: x_32 lies a little short of D/2.
    EXPECT_EQ(s->decay.wall_index, 32);
    // With D = 16.89 Å, x_32 is 8.38 Å, or 2.75 Å from the centre of the well. That gives about
    // 14.3 eV, hence the margin of 6 percent.
    EXPECT_NEAR(s->decay.v_top * energy_unit, 15.0, 0.06 * 15.0);
    // √21.5/1.5 = 3.09. Scaled by 1.5², the squared amplitude plus the energy of 1 eV comes to
    // 22.5, one and a half times Vh.
    EXPECT_DOUBLE_EQ(s->run.amplitude, std::sqrt(1.5 * 15 - 1) / static_cast<double>(1.5f));
    // A plain sum over the whole grid, without the step as a factor. The decay bookkeeping divides
    // by norm0, so its own sum must be formed the same way.
    double norm = 0.0;
    for (std::size_t i = 1; i <= 128; ++i) norm += testing::modulus_squared(*s, i);
    EXPECT_DOUBLE_EQ(s->decay.norm0, norm);
    EXPECT_EQ(s->hints.energy_level, 1.0f);
    EXPECT_EQ(text_of(s->readouts.readout_extra), "0.00e+000");
    EXPECT_EQ(s->decay_history.sample_count, 0);
    EXPECT_EQ(s->decay_history.sample_counter, 0);
    EXPECT_EQ(s->decay_history.sample_interval, 1);
}

TEST(BoundStateDecaySetUp, AgainAfterARun_StartsTheSamplingAfresh) {
    auto s = std::make_unique<ProgramState>();
    testing::set_up_process(*s, ProcessKind::bound_state_decay);
    // Values such as a long run leaves after two compactions, which raise the interval from 1 to
    // 3. If they survived, the new history would begin with 77 old samples and skip frames from
    // the start.
    s->decay_history.sample_interval = 3;
    s->decay_history.sample_counter = 2;
    s->decay_history.sample_count = 77;
    testing::set_up_process(*s, ProcessKind::bound_state_decay);
    EXPECT_EQ(s->decay_history.sample_interval, 1);
    EXPECT_EQ(s->decay_history.sample_counter, 0);
    EXPECT_EQ(s->decay_history.sample_count, 0);
}

TEST(BoundStateDecaySetUp, WallIndexIsTheNearestToHalfD) {
    // (D/2)/(D/63) is 31.5 exactly on paper; the rounding of D/63 decides.
    const struct {
        float height;
        std::int16_t wall;
    } cases[] = {{15, 32}, {12, 32}, {20, 31}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        const auto s = set_up_process(ProcessKind::bound_state_decay, {{2, c.height}});
        EXPECT_EQ(s->decay.wall_index, c.wall);
        // The inner region has to end beyond the wall but on the grid, because the probability
        // that remains is summed up to inner_last.
        EXPECT_GT(s->decay.inner_last, s->decay.wall_index);
        EXPECT_LE(s->decay.inner_last, s->grid.n_points);
    }
}

TEST(BoundStateDecaySetUp, ZeroEnergy_StillFindsAnInnerRegion) {
    // Field 4 is the energy, and 0 is the limiting case for finding where the inner region ends.
    // The result must keep the same order: wall, inner_last, last grid point.
    const auto s = set_up_process(ProcessKind::bound_state_decay, {{4, 0.0f}});
    EXPECT_GT(s->decay.inner_last, s->decay.wall_index);
    EXPECT_LE(s->decay.inner_last, s->grid.n_points);
}

TEST(BoundStateDecaySetUp, ViewsGetThePointsBetweenD6AndTwoThirdsOfL) {
    const auto s = set_up_process(ProcessKind::bound_state_decay);
    const DecaySetup& r = s->decay;
    const SimulationGrid& grid = s->grid;
    const auto& x = s->fields.grid_x;
    const double d = r.length_scale;
    const auto first = static_cast<std::size_t>(r.window_first);
    const auto last = static_cast<std::size_t>(r.window_last);
    // The window opens at the first point beyond D/6 and closes at the first one beyond two thirds
    // of L, so that last point is included. By default these are points 12 and 86, which makes 75
    // shown.
    EXPECT_LE(x[first - 1], d / 6);
    EXPECT_GT(x[first], d / 6);
    EXPECT_LE(x[last - 1], 2 * grid.extent / 3);
    EXPECT_GT(x[last], 2 * grid.extent / 3);
    ASSERT_EQ(grid.shown_points, r.window_last - r.window_first + 1);
    for (std::size_t j = 1; j <= static_cast<std::size_t>(grid.shown_points); ++j) {
        // Shown point j comes from grid point first + j − 1, so j = 1 is grid point 12 here.
        // Density, potential and plot_x share this shift; psi keeps the grid's own numbering.
        const std::size_t from = first + j - 1;
        EXPECT_EQ(s->fields.plot_x[j], static_cast<float>(x[from])) << j;
        const double rho = testing::modulus_squared(*s, from);
        // Densities under 1e-30 are stored as 0.
        EXPECT_EQ(s->fields.density[j], rho < 1e-30f ? 0.0f : static_cast<float>(rho)) << j;
    }
    // The harmonic part at the window's first point, shifted to the front.
    EXPECT_NEAR(potential_at(*s, 1), 0.5 * (x[first] - d / 3) * (x[first] - d / 3) * energy_unit, 1e-4);
    EXPECT_EQ(s->ranges.x_min, s->fields.plot_x[1]);
    EXPECT_EQ(s->ranges.x_max, s->fields.plot_x[static_cast<std::size_t>(grid.shown_points)]);
    // 24.75 eV, a little above the 22.5 eV that the amplitude is scaled to.
    EXPECT_EQ(s->ranges.y_max, static_cast<float>(1.65f * 15.0));
    EXPECT_EQ(s->ranges.y_min, 0.0f);
}

// At 60 eV the packet passes over barriers of 50 eV, so there is no turning point and the barrier
// top sets the region. It starts two points inside the left top and ends at the mirror image of
// that top.
TEST(ResonanceTunnellingSetUp, AboveTheBarriers_RegionRunsFromEdgePlus2ToItsMirror) {
    const auto s = set_up_process(ProcessKind::resonance_tunnelling, {{1, 1}, {2, 60}, {4, 50}});
    const std::int16_t c = s->tunnelling.centre_index;
    const std::int16_t edge = s->tunnelling.edge_index;
    EXPECT_EQ(c, 40);
    EXPECT_LT(edge, c);
    EXPECT_EQ(s->regions.region_first, edge + 2);
    EXPECT_EQ(s->regions.region_last, 2 * c - edge);
}

TEST(ResonanceTunnellingSetUp, SymmetricWellCoversEveryPoint) {
    for (const float resolution : {1.0f, 2.0f, 3.0f}) {
        SCOPED_TRACE(resolution);
        const auto s = set_up_process(ProcessKind::resonance_tunnelling, {{1, resolution}});
        const auto n = static_cast<std::size_t>(s->grid.n_points);
        const auto c = static_cast<std::size_t>(s->tunnelling.centre_index);
        // The centre lies right of the middle, at 40, 80 and 160, which leaves more room on the
        // left for the incoming packet.
        EXPECT_EQ(c, n / 2 + n / 8);
        const PotentialPhaseTable& t = s->fields.potential;
        // Cosine and sine of one angle: the table turns the phase of each point and leaves its
        // modulus as it is. An entry off the unit circle would change the norm at each step.
        for (std::size_t i = 1; i <= n; ++i)
            EXPECT_NEAR(t.pot_cos[i] * t.pot_cos[i] + t.pot_sin[i] * t.pot_sin[i], 1.0, arithmetic_tolerance) << i;
        // The mirror of i is 2c − i; on 64 points it exists from i = 16 on.
        for (std::size_t i = 2 * c - n; i <= c; ++i) EXPECT_EQ(potential_at(*s, i), potential_at(*s, 2 * c - i)) << i;
        const auto edge = static_cast<std::size_t>(s->tunnelling.edge_index);
        EXPECT_FLOAT_EQ(s->fields.potential_ev[edge], 50.0f);  // the barrier's top is Vh
        // The potential already falls one point inside the edge and reaches 0 at the centre, so
        // edge_index is the barrier's peak and not the foot of it.
        EXPECT_LT(potential_at(*s, edge + 1), 50.0f);
        EXPECT_EQ(potential_at(*s, c), 0.0f);
    }
}

TEST(ResonanceTunnellingSetUp, BelowTheBarriers_RegionFromTheTurningPointIndex) {
    const auto s = set_up_process(ProcessKind::resonance_tunnelling);  // E = 40 < Vh = 50, 128 points
    const std::int16_t c = s->tunnelling.centre_index;
    // The turning-point index is not stored, so it is recovered from region_first, which lies two
    // points after it. A change of that offset must be repeated here.
    const std::int16_t inner = static_cast<std::int16_t>(s->regions.region_first - 2);
    EXPECT_EQ(c, 80);
    EXPECT_GE(inner, s->tunnelling.edge_index);
    EXPECT_EQ(s->regions.region_last, 2 * c - inner);
    // The packet never starts nearer the left end than half the way to the region.
    EXPECT_GE(s->run.start_x, s->fields.grid_x[static_cast<std::size_t>(inner)] / 2);
    const double amplitude = std::sqrt(50.0) / static_cast<double>(1.3f);
    EXPECT_DOUBLE_EQ(s->run.amplitude, amplitude);
    // 50/1.69 = 29.6 is the squared amplitude, and 5.3 times that puts the top of the plot at
    // about 156.8 eV, well above the barriers.
    EXPECT_FLOAT_EQ(s->ranges.y_max, static_cast<float>(5.3f * amplitude * amplitude));
    EXPECT_EQ(s->fields.absorber.absorb_on, 0);
}

TEST(ResonanceTunnellingSetUp, CurvatureFromTheLevelSpacing) {
    const auto s = set_up_process(ProcessKind::resonance_tunnelling);  // Eq = 10 eV
    // For 10 eV the constants multiply out to ω = 2.629 and a curvature of 3.455. It grows with
    // the square of the level spacing: doubling the spacing makes it four times as large.
    const double omega = 10 * static_cast<double>(1.6e-19f) * 1.7326993570203758e-16 / 1.0545879839723736e-34;
    EXPECT_NEAR(s->tunnelling.curvature, omega * omega / 2, 1e-9);
}

// The first index after the last marks an empty region, so no point counts as central. The
// boundary falls between points 64 and 65, at 24.80 and 25.20 Å, and the upper one already has the
// full height.
TEST(StepPotentialSetUp, StepInTheMiddleWithAnEmptyRegion) {
    const auto s = set_up_process(ProcessKind::step_potential, {{1, 2}});
    EXPECT_EQ(s->grid.extent, 50.0);
    EXPECT_EQ(s->regions.region_first, 65);
    EXPECT_EQ(s->regions.region_last, 64);
    EXPECT_EQ(potential_at(*s, 64), 0.0f);
    EXPECT_EQ(potential_at(*s, 65), 30.0f);
    EXPECT_LT(s->fields.grid_x[64], 25.0);
    EXPECT_GE(s->fields.grid_x[65], 25.0);
    EXPECT_NEAR(s->step_potential.x_step, 25.0, arithmetic_tolerance);
    EXPECT_EQ(s->ranges.y_min, 0.0f);
    // The energy of 40 eV is also the squared amplitude here, so the packet fills a quarter of the
    // plot.
    EXPECT_FLOAT_EQ(s->ranges.y_max, 4 * 40.0f);
}

TEST(StepPotentialSetUp, StartLeftOfAQuarter_IsMirroredAboutIt) {
    // The search stops at 4·w = 8 A (40·e^{−16} < 1e-5 at x = 0).
    const struct {
        float resolution;
        double start_x;
    } cases[] = {{1, 8.0}, {2, 25 - 8.0}, {3, 50 - 8.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resolution);
        const auto s = set_up_process(ProcessKind::step_potential, {{1, c.resolution}});
        EXPECT_NEAR(s->run.start_x, c.start_x, single_tolerance);
        EXPECT_EQ(s->particle.particle_x, static_cast<float>(s->run.start_x));
        // The packet on the grid is the mirrored one.
        const auto peak = static_cast<std::size_t>(std::lround(s->run.start_x / s->grid.step)) + 1;
        EXPECT_NEAR(testing::modulus_squared(*s, peak) / 40, 1.0, 0.02);
    }
}

TEST(StepPotentialSetUp, DownwardStep_OpensThePlotBelowZero) {
    const auto s = set_up_process(ProcessKind::step_potential, {{1, 2}, {4, -150}});
    EXPECT_EQ(s->ranges.y_min, -150.0f);
    // The depth of 150 exceeds the energy of 40 and decides the amplitude, by its size and not its
    // sign.
    EXPECT_DOUBLE_EQ(s->run.amplitude, std::sqrt(150.0));
    EXPECT_EQ(potential_at(*s, 128), -150.0f);
}

}  // namespace
}  // namespace ondulor
