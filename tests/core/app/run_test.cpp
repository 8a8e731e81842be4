// The run API: a start without a dialog is the program's start, whatever
// ran before on the same records, and a frame ends the run the way the time
// loop does.
#include <gtest/gtest.h>

#include <memory>

#include "app/run.h"
#include "process_kind_print.h"

namespace ondulor {
namespace {

// A run leaves values behind that the next process must not inherit: the two
// slits run with dt 0.05 and the distance read-out, the oscillator takes two
// substeps, the barrier turns the absorber off. Each start begins from the
// restart point, so the second process is set up as if it came first.
TEST(RunApi, StartAfterAnotherRunEqualsAFreshStart) {
    using enum ProcessKind;
    const ProcessKind pairs[][2] = {
        {two_slits, oscillator}, {oscillator, free_movement}, {rectangular_potential, constant_force},
        {bound_state_decay, step_potential}, {resonance_tunnelling, two_slits},
    };
    for (const auto& [before, after] : pairs) {
        auto fresh = std::make_unique<ProgramState>();
        start_process(*fresh, after);
        auto reused = std::make_unique<ProgramState>();
        start_process(*reused, before);
        while (advance_frame(*reused) == FrameEnd::completed && reused->history.frame_count < 40) {
        }
        start_process(*reused, after);
        const SimulationGrid& a = fresh->grid;
        const SimulationGrid& b = reused->grid;
        EXPECT_EQ(b.n_points, a.n_points) << before << " then " << after;
        EXPECT_EQ(b.extent, a.extent) << before << " then " << after;
        EXPECT_EQ(b.dt, a.dt) << before << " then " << after;
        EXPECT_EQ(b.substeps, a.substeps) << before << " then " << after;
        EXPECT_EQ(b.time, 0.0) << before << " then " << after;
        EXPECT_EQ(reused->readouts.readout_mode, fresh->readouts.readout_mode) << before << " then " << after;
        EXPECT_EQ(reused->fields.absorber.absorb_on, fresh->fields.absorber.absorb_on) << before << " then " << after;
        EXPECT_EQ(reused->history.frame_count, 1) << before << " then " << after;
        EXPECT_EQ(reused->pages.active_page, 1) << before << " then " << after;
        EXPECT_EQ(reused->pages.frame_build, 1) << before << " then " << after;
    }
}

// As after an accepted dialog, the typed fields are offered again the next
// time the process is chosen; fields past the dialog's last slot are not kept.
TEST(RunApi, TypedFieldsAreKeptForTheNextStart) {
    auto state = std::make_unique<ProgramState>();
    start_process(*state, ProcessKind::rectangular_potential, {{2, 20.0f}, {5, 30.0f}});
    start_process(*state, ProcessKind::free_movement, {{3, 1.0f}, {4, 7.0f}});
    open_process(*state, ProcessKind::rectangular_potential);
    EXPECT_EQ(state->parameters.param[2], 20.0f);
    EXPECT_EQ(state->parameters.param[5], 30.0f);
    open_process(*state, ProcessKind::free_movement);
    EXPECT_EQ(state->parameters.param[3], 1.0f);
    EXPECT_EQ(state->parameters.param[4], 0.0f);  // process 1 fills param[1 … 3] only
}

// The frame that meets the end test is not completed: the clock stays at
// the last drawn frame, and every completed frame advanced it by dt.
TEST(RunApi, TheEndingFrameLeavesTheClockAtTheLastCompletedFrame) {
    auto state = std::make_unique<ProgramState>();
    start_process(*state, ProcessKind::rectangular_potential);
    int completed = 0;
    while (advance_frame(*state) == FrameEnd::completed) ++completed;
    ASSERT_GT(completed, 10);
    EXPECT_DOUBLE_EQ(state->grid.time, completed * state->grid.dt);
    EXPECT_TRUE(run_has_ended(*state));
}

}  // namespace
}  // namespace ondulor
