/*
 * Checks the measurements that are taken from the wave function once a frame: the drawn density,
 * the current width, the decay history, the scattering probabilities and the zoom. No set-up
 * routine or time step runs here. Each test fills psi and the few records it needs by hand, calls
 * the routine directly and reads the result back from the same ProgramState. Grid arrays count
 * from 1, and the routines change the state in place, so calls within one test build on each other
 * and their order matters.
 */
#include "app/observables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace ondulor {
namespace {

// Sets the process and the two point counts and nothing else. A test must therefore supply the
// width, amplitude, window or regions that its routine reads. Both counts are equal, so no point
// is hidden.
std::unique_ptr<ProgramState> state_with_points(ProcessKind process, std::int16_t n) {
    auto s = std::make_unique<ProgramState>();
    s->process = process;
    s->grid.n_points = n;
    s->grid.shown_points = n;
    return s;
}

// Reads up to the first zero byte, so the read-out has to be terminated within its array.
std::string text(const ReadoutText& t) { return std::string(t.data()); }

// A Gaussian |ψ|² of the given peak over the grid.
void gaussian(ProgramState& s, double peak, double centre, double width) {
    // The square root and the factor 0.5 undo the later squaring: the density becomes peak ·
    // e^{-u²}, exactly the peak at i = centre. A peak of 0 clears the whole wave function.
    for (std::size_t i = 1; i <= static_cast<std::size_t>(s.grid.n_points); ++i) {
        const double u = (static_cast<double>(i) - centre) / width;
        s.fields.psi.re[i] = std::sqrt(peak) * std::exp(-0.5 * u * u);
        s.fields.psi.im[i] = 0.0;
    }
}

TEST(Observables, CurrentWidthGrowsAsThePeakFalls) {
    auto s = state_with_points(ProcessKind::free_movement, 64);
    // Width 2 and squared amplitude 1 are the starting values the width is scaled from: 2 · 1 /
    // 0.25 = 8.
    s->run.width = 2.0;
    s->run.amplitude = 1.0;
    gaussian(*s, 0.25, 32, 4);
    update_density(*s);
    EXPECT_DOUBLE_EQ(s->run.density_max, 0.25);
    EXPECT_DOUBLE_EQ(s->run.width_now, 8.0);  // a quarter of the peak: four times as wide
    EXPECT_FLOAT_EQ(s->fields.density[32], 0.25f);
    // A grid with nothing left keeps the last width.
    gaussian(*s, 0.0, 32, 4);
    update_density(*s);
    EXPECT_DOUBLE_EQ(s->run.width_now, 8.0);
    EXPECT_EQ(s->fields.density[32], 0.0f);
}

// The window 5 … 40 holds 36 points, and density[j] comes from point j + 4. For j = 1 that is
// psi.re[5] = 0.05, so 0.0025.
TEST(Observables, DecayWindowMovesToTheFront) {
    auto s = state_with_points(ProcessKind::bound_state_decay, 64);
    s->decay.window_first = 5;
    s->decay.window_last = 40;
    s->run.amplitude = 1.0;
    for (std::size_t i = 1; i <= 64; ++i) s->fields.psi.re[i] = 0.01 * static_cast<double>(i);
    update_density(*s);
    for (std::size_t j = 1; j <= 36; ++j)
        EXPECT_FLOAT_EQ(s->fields.density[j], static_cast<float>(0.0001 * double((j + 4) * (j + 4)))) << j;
}

// The first 100 frames give samples at times 0 … 99. The hundredth triggers the compaction: each
// second sample is kept (0, 2, … 98), which leaves 50, and the interval grows from 1 to 2.
TEST(Observables, DecayHistoryIsCompactedWithAGrowingInterval) {
    auto s = state_with_points(ProcessKind::bound_state_decay, 64);
    s->decay.inner_last = 64;
    s->decay.norm0 = 64.0;
    s->decay_history.sample_interval = 1;
    // P = 1 exactly: nothing has decayed, and the probability reads 0.
    for (std::size_t i = 1; i <= 64; ++i) s->fields.psi.re[i] = 1.0;
    decay_bookkeeping(s->decay_history, s->readouts, s->decay, s->fields, s->run.time_ns);
    EXPECT_EQ(text(s->readouts.readout_extra), "0.00e+000");
    EXPECT_EQ(s->decay_history.sample_count, 1);
    // Frame k (from 2) pairs ln P with the time k − 1: P falls a little each frame.
    for (int frame = 2; frame <= 100; ++frame) {
        s->run.time_ns = frame - 1;
        s->fields.psi.re[1] = 1.0 - 0.001 * frame;
        decay_bookkeeping(s->decay_history, s->readouts, s->decay, s->fields, s->run.time_ns);
    }
    ASSERT_EQ(s->decay_history.sample_count, 50);
    EXPECT_EQ(s->decay_history.sample_interval, 2);
    for (std::size_t j = 1; j <= 50; ++j) EXPECT_FLOAT_EQ(s->decay_history.decay_time[j], float(2 * j - 2)) << j;
    // The next sample comes two frames later.
    decay_bookkeeping(s->decay_history, s->readouts, s->decay, s->fields, s->run.time_ns);
    EXPECT_EQ(s->decay_history.sample_count, 50);
    s->run.time_ns = 101;
    decay_bookkeeping(s->decay_history, s->readouts, s->decay, s->fields, s->run.time_ns);
    EXPECT_EQ(s->decay_history.sample_count, 51);
    EXPECT_FLOAT_EQ(s->decay_history.decay_time[51], 101.0f);
    // At interval 2 these 98 calls add 49 samples. 51 + 49 = 100 compacts the history again to 50
    // and raises the interval to 3.
    for (int k = 0; k < 98; ++k) decay_bookkeeping(s->decay_history, s->readouts, s->decay, s->fields, s->run.time_ns);
    EXPECT_EQ(s->decay_history.sample_count, 50);
    EXPECT_EQ(s->decay_history.sample_interval, 3);
    // The first amplitude has dropped to 0.9, so 0.19 of 64 is gone, about 0.003, and the read-out
    // leaves zero.
    EXPECT_NE(text(s->readouts.readout_extra), "0.00e+000");
}

TEST(Observables, ScatteringSplitsAtTheCentralRegion) {
    struct Case {
        double centre_of_packet;
        double reflection, centre, transmission;
    };
    const Case cases[] = {
        {20, 1, 0, 0},  // wholly left of the region: the small terms are zeroed
        {108, 0, 0, 1},
    };
    for (const Case& c : cases) {
        auto s = state_with_points(ProcessKind::rectangular_potential, 128);
        s->regions.region_first = 60;
        s->regions.region_last = 68;
        gaussian(*s, 1.0, c.centre_of_packet, 3);
        // The comparison below is exact. At 40 points from the region the density is about
        // e^{-178}, tiny but not zero, so it would fail without the cut-off for small terms.
        const ScatteringProbabilities p = scattering_probabilities(s->fields.psi, 128, s->regions);
        EXPECT_EQ(p.reflection, c.reflection) << c.centre_of_packet;
        EXPECT_EQ(p.centre, c.centre) << c.centre_of_packet;
        EXPECT_EQ(p.transmission, c.transmission) << c.centre_of_packet;
    }
    // In the middle all three share, and they add up to one.
    auto s = state_with_points(ProcessKind::rectangular_potential, 128);
    s->regions.region_first = 60;
    s->regions.region_last = 68;
    gaussian(*s, 1.0, 64, 8);
    const ScatteringProbabilities p = scattering_probabilities(s->fields.psi, 128, s->regions);
    EXPECT_GT(p.centre, 0.3);
    // 64 is the midpoint of 60 … 68, so the sides match if both edge points are treated alike. One
    // edge point carries about 0.055 of the norm, more than the tolerance of 0.02.
    EXPECT_NEAR(p.reflection, p.transmission, 0.02);
    EXPECT_NEAR(p.reflection + p.centre + p.transmission, 1.0, 1e-12);
}

TEST(Observables, ZoomInThenOutRestoresTheDensity) {
    auto s = state_with_points(ProcessKind::rectangular_potential, 64);
    s->ranges.y_max = 10.0f;
    s->hints.energy_level = 2.0f;
    gaussian(*s, 0.5, 30, 3);
    update_density(*s);
    // The zoom rescales the density in place, so the reference has to be copied first. The factor
    // is (10 − 2) / 0.5 = 16.
    const GridReals before = s->fields.density;
    zoom_density(*s, true);
    EXPECT_FLOAT_EQ(s->fields.density[30], 8.0f);  // the peak reaches the top above the energy line
    zoom_density(*s, false);
    for (std::size_t i = 1; i <= 64; ++i) EXPECT_NEAR(s->fields.density[i], before[i], 1e-6f) << i;
}

// A factor formed from a zero peak would be infinite, and infinity times 0 is NaN. The second call
// would then carry the NaN on.
TEST(Observables, ZoomOfAnEmptyGridLeavesItAlone) {
    auto s = state_with_points(ProcessKind::free_movement, 64);
    s->ranges.y_max = 1.1f;
    zoom_density(*s, true);
    zoom_density(*s, false);
    for (std::size_t i = 1; i <= 64; ++i) {
        EXPECT_EQ(s->fields.density[i], 0.0f);
        EXPECT_FALSE(std::isnan(s->fields.density[i]));
    }
}

TEST(Observables, TwoSlitsSuperposeShiftedCopies) {
    auto s = state_with_points(ProcessKind::two_slits, 64);
    s->slits.slit_shift = 2;
    s->fields.psi.re[32] = 1.0;  // one sample: the copies sit at 34 and 30
    update_density(*s);
    EXPECT_FLOAT_EQ(s->fields.density[34], 1.0f);
    EXPECT_FLOAT_EQ(s->fields.density[30], 1.0f);
    // For this process potential_ev holds the sum of the two densities without interference, to be
    // compared with the superposition in density.
    EXPECT_FLOAT_EQ(s->fields.potential_ev[34], 1.0f);
    EXPECT_EQ(s->fields.density[32], 0.0f);
    // Both copies at the same place add their amplitudes: four times one.
    s->fields.psi.re[36] = 1.0;
    update_density(*s);
    // Point 34 now receives psi[32] and psi[36]: (1 + 1)² = 4 with interference, 1 + 1 = 2
    // without.
    EXPECT_FLOAT_EQ(s->fields.density[34], 4.0f);
    EXPECT_FLOAT_EQ(s->fields.potential_ev[34], 2.0f);
}

}  // namespace
}  // namespace ondulor
