// The fine grid beneath the described views, through the run API.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/fine_run.h"
#include "app/run.h"

namespace ondulor {
namespace {

// The half-life from the late slope of ln P, P the probability still in the
// well. Only the propagation: with the absorber moved away the wave reaches
// the grid's end, which would end the run.
double late_half_life(ProgramState& state, int frames) {
    double log_p_half = 0.0;
    for (int f = 1; f <= frames; ++f) {
        propagate_frame(state);
        if (f == frames / 2) log_p_half = std::log(1.0 - state.decay_history.decay_probability);
    }
    const double log_p = std::log(1.0 - state.decay_history.decay_probability);
    const double elapsed_ns = (frames - frames / 2) * state.grid.dt * time_unit_ns;
    return -std::log(2.0) * elapsed_ns / (log_p - log_p_half);
}

// The absorber only takes what has left: moving it twice as far from the
// wall changes the decay's half-life by less than 2 %, at both resolutions
// the decay offers.
TEST(FineRun, DecayHalfLifeDoesNotDependOnTheAbsorber) {
    constexpr double half_life_tolerance = 0.02;
    for (const float resolution : {2.0f, 3.0f}) {
        double half_life[2] = {};
        for (int far = 0; far <= 1; ++far) {
            auto state = std::make_unique<ProgramState>();
            state->grid_choice = GridChoice::fine;
            if (far == 1) {
                // As far again from the wall at D/2 as the absorber usually begins.
                auto probe = std::make_unique<ProgramState>();
                probe->grid_choice = GridChoice::fine;
                start_process(*probe, ProcessKind::bound_state_decay,
                              {{1, resolution}, {2, 15.0f}, {3, 1.2f}, {4, 0.0f}});
                state->fine.absorber_gap = probe->fine.grid().absorber_right - probe->decay.length_scale / 2;
            }
            start_process(*state, ProcessKind::bound_state_decay, {{1, resolution}, {2, 15.0f}, {3, 1.2f}, {4, 0.0f}});
            EXPECT_LT(state->fine.grid().absorber_right - state->fine.grid().absorber_left,
                      fine_x(state->fine.grid(), state->fine.grid().n - 1) - state->fine.grid().x_first);
            half_life[far] = late_half_life(*state, 1200);
        }
        EXPECT_NEAR(half_life[1] / half_life[0], 1.0, half_life_tolerance) << "resolution " << resolution;
    }
}

// A barrier typed 1 Å wide is 1 Å wide on the fine grid: the potential read
// back from the run integrates to height × width about the grid's middle.
TEST(FineRun, TypedBarrierWidthIsTheRunsWidth) {
    for (const float resolution : {1.0f, 2.0f, 3.0f}) {
        auto state = std::make_unique<ProgramState>();
        state->grid_choice = GridChoice::fine;
        start_process(*state, ProcessKind::rectangular_potential, {{1, resolution}, {4, 1.0f}, {5, 40.0f}});
        const FineGrid& g = state->fine.grid();
        double area = 0.0;
        for (std::size_t j = 0; j < g.n; ++j) area += g.v_ev[j] * g.h;
        EXPECT_NEAR(area / 40.0, 1.0, 1e-12) << "resolution " << resolution;
        EXPECT_NEAR(state->fine.region_right - state->fine.region_left, 1.0, 1e-12);
        EXPECT_NEAR((state->fine.region_right + state->fine.region_left) / 2, state->grid.extent / 2, 1e-12);
    }
}

// The run says which grid computes it, and the described grid warns where a
// step down takes the packet beyond the wave numbers it holds.
TEST(FineRun, StartSaysWhichGridAndWhenTheDescribedCannotCarry) {
    auto state = std::make_unique<ProgramState>();
    start_process(*state, ProcessKind::step_potential, {{1, 2.0f}, {3, 1.0f}, {4, -120.0f}});
    EXPECT_EQ(grid_announcement(*state), "described grid: 128 points");
    EXPECT_NE(described_grid_warning(*state).find("fine grid"), std::string::npos);
    auto defaults = std::make_unique<ProgramState>();
    start_process(*defaults, ProcessKind::step_potential, {{1, 3.0f}});
    EXPECT_EQ(described_grid_warning(*defaults), "");
    state->grid_choice = GridChoice::fine;
    start_process(*state, ProcessKind::step_potential, {{1, 2.0f}, {3, 1.0f}, {4, -120.0f}});
    EXPECT_EQ(grid_announcement(*state), "fine grid: " + std::to_string(state->fine.grid().n) + " points");
    EXPECT_EQ(described_grid_warning(*state), "");
}

}  // namespace
}  // namespace ondulor
