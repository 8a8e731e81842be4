#include "app/time_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>

#include "headless/png_file.h"
#include "platform/script_keys.h"
#include "platform/key_script.h"
#include "run_fixture.h"
#include "test_support.h"
#include "view_fixture.h"

namespace ondulor {
namespace {

// A run of `process` with its default values, set up as the main program
// does after an accepted dialog, driven by a key script (then Esc).
struct ScriptedRun {
    testing::Surface s{testing::build_data_files()};
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    int prints = 0;

    // `values` replace the saved values of fields 1, 2, … as if typed.
    explicit ScriptedRun(ProcessKind process, std::initializer_list<float> values = {}) {
        testing::use_code_font(s);  // so that the key line can be read back
        std::size_t k = 1;
        for (const float v : values) state->saved_parameters[menu_row(process)][k++] = v;
        testing::set_up_saved_run(*state, process);
    }

    std::string key_line() const { return testing::read_text(s.raster, 0, 4, 335, 72); }
    bool ended() const { return key_line().starts_with("Program terminated "); }

    void keys(std::string_view script) {
        const KeyScript parsed = parse_key_script(script);
        ASSERT_EQ(parsed.error, "");
        ScriptKeySource source(parsed, s.raster, s.console, nullptr, 1'000'000, write_page_png);
        RunServices services{s.g, source, [this] { ++prints; }};
        run_time_loop(*state, services);
    }
};

TEST(TimeLoop, PausingAndResumingRepeatsAndSkipsNoStep) {
    ScriptedRun straight(ProcessKind::free_movement);
    straight.keys("wait:10 Esc");
    ScriptedRun paused(ProcessKind::free_movement);
    paused.keys("wait:5 F1 F1 wait:4 Esc");
    EXPECT_EQ(paused.state->grid.time, straight.state->grid.time);
    EXPECT_EQ(paused.state->history.frame_count, straight.state->history.frame_count);
    for (std::size_t i = 1; i <= 64; ++i) {
        ASSERT_EQ(paused.state->fields.psi.re[i], straight.state->fields.psi.re[i]) << i;
        ASSERT_EQ(paused.state->fields.psi.im[i], straight.state->fields.psi.im[i]) << i;
    }
    EXPECT_EQ(straight.state->grid.time, 10 * straight.state->grid.dt);
}

TEST(TimeLoop, TheOscillatorEndsAfterItsTime) {
    ScriptedRun run(ProcessKind::oscillator);
    run.keys("wait:5000 F1 F4 F3 Esc");
    EXPECT_TRUE(run.ended()) << run.key_line();
    const double frame_ns = run.state->grid.dt * time_unit_ns;
    EXPECT_GT(run.state->run.time_ns, 1.5e-5 - frame_ns);
    EXPECT_LE(run.state->run.time_ns, 1.5e-5 + frame_ns);
    EXPECT_EQ(run.state->history.frame_count, 500);
    EXPECT_EQ(run.prints, 1);           // F3 still prints after the end
    EXPECT_NE(run.key_line().find("F4-unzoom"), std::string::npos) << run.key_line();  // and F4 zooms
}

TEST(TimeLoop, TheFreePacketEndsAtTheGridEnd) {
    ScriptedRun run(ProcessKind::free_movement);
    run.keys("wait:2000 Esc");
    EXPECT_TRUE(run.ended()) << run.key_line();
    // It ended before its frames ran out, near the right end.
    EXPECT_LT(run.state->grid.time, 1500 * run.state->grid.dt);
    EXPECT_GT(run.state->particle.particle_x, 20.0f);
}

TEST(TimeLoop, SpectrumStepsThroughTheFourPartsAndStartsAgainAfterAResume) {
    ScriptedRun run(ProcessKind::resonance_tunnelling);
    run.keys("wait:3 F1 F9 F9 F9 F9");
    EXPECT_EQ(run.state->regions.spectrum_part, 3);
    ScriptedRun again(ProcessKind::resonance_tunnelling);
    again.keys("wait:3 F1 F9 F9 F9 F9 F9");
    EXPECT_EQ(again.state->regions.spectrum_part, 0);
    ScriptedRun resumed(ProcessKind::resonance_tunnelling);
    resumed.keys("wait:3 F1 F9 F9 F1 wait:2 F1 F9");
    EXPECT_EQ(resumed.state->regions.spectrum_part, 0);
}

TEST(TimeLoop, HistoryViewTurnsAndWrapsFromAQuarterTurnToZero) {
    ScriptedRun run(ProcessKind::free_movement);
    run.keys("wait:3 F1 F5 Space Space");
    EXPECT_FLOAT_EQ(run.state->history.view_angle, std::numbers::pi_v<float> / 2.0f);
    ScriptedRun wrapped(ProcessKind::free_movement);
    wrapped.keys("wait:3 F1 F5 Space Space Space");
    EXPECT_EQ(wrapped.state->history.view_angle, 0.0f);
}

TEST(TimeLoop, TimePlotOfTheDecayAndBackToTheMainView) {
    ScriptedRun run(ProcessKind::bound_state_decay);
    run.keys("wait:120 F1 F6 F2 F6 F2");
    EXPECT_GT(run.state->decay_history.sample_count, 50);
    EXPECT_EQ(run.state->pages.view_mode, ViewMode::main);
    EXPECT_EQ(run.key_line().find("F1-continue  F3-print  F4-  zoom"), 2u) << run.key_line();
}

// The time plot and the spectrum draw within ranges of their own; the main
// view's, which the end test also reads, stay as the set-up made them.
TEST(TimeLoop, CurveViewsLeaveTheMainViewsRanges) {
    const struct {
        ProcessKind process;
        const char* keys;
    } cases[] = {{ProcessKind::bound_state_decay, "wait:120 F1 F6 F2 F6 F6"},
                 {ProcessKind::resonance_tunnelling, "wait:60 F1 F9 F9 F2 F9 F1 wait:3 F1 F9"}};
    for (const auto& c : cases) {
        ScriptedRun run(c.process);
        const PlotRanges before = run.state->ranges;
        run.keys(c.keys);
        EXPECT_EQ(run.state->ranges.x_max, before.x_max) << c.keys;
        EXPECT_EQ(run.state->ranges.x_min, before.x_min) << c.keys;
        EXPECT_EQ(run.state->ranges.y_max, before.y_max) << c.keys;
        EXPECT_EQ(run.state->ranges.y_min, before.y_min) << c.keys;
    }
}

// A well-bound state (resolution 2, height 20, width 0.8, energy 0) has
// lost only a few 1e-7 of its probability after 30 frames; the plot's range
// still reaches down to the last sample, so the curve ends on the bottom.
TEST(TimeLoop, TimePlotOfAWellBoundState_endsItsCurveOnTheBottom) {
    ScriptedRun run(ProcessKind::bound_state_decay, {2.0f, 20.0f, 0.8f, 0.0f});
    run.keys("wait:30 F1 F6");
    const int page = run.s.raster.visual_page();
    int lowest = -1;
    int last_x = -1;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x <= 540; ++x)
            if (run.s.raster.page_pixel(page, x, y) == 12) {
                lowest = std::max(lowest, y);
                if (x > last_x) last_x = x;
            }
    ASSERT_GT(last_x, 0) << "no curve";
    const float last = run.state->decay_history.decay_log[static_cast<std::size_t>(run.state->decay_history.sample_count)];
    EXPECT_LT(last, 0.0f);
    EXPECT_GT(last, -1e-6f);  // under the old floor of the range
    // The curve view's points stand 2 pixels above plot_bottom (282).
    EXPECT_EQ(lowest, 280);
    int at_last_x = -1;
    for (int y = 0; y < 300; ++y)
        if (run.s.raster.page_pixel(page, last_x, y) == 12) at_last_x = y;
    EXPECT_EQ(at_last_x, 280) << "the curve's end";
}

// F2 from the history view or the spectrum builds the main view anew; the
// reflection and transmission line of the paused or ended run comes back
// with it, on both pages, as the pause showed it.
TEST(TimeLoop, BackToTheMainView_showsTheProbabilityLineAgain) {
    using enum ProcessKind;
    struct Case {
        ProcessKind process;
        const char* pause;  // up to the paused or ended main view
        const char* away_and_back;
    };
    const Case cases[] = {
        {rectangular_potential, "wait:50 F1", "F5 F2"}, {rectangular_potential, "wait:50 F1", "F5 Space F4 F2"},
        {resonance_tunnelling, "wait:70 F1", "F9 F2"},  {resonance_tunnelling, "wait:70 F1", "F5 F2"},
        {step_potential, "wait:40 F1", "F5 F2"},        {step_potential, "wait:200", "F5 F2"},
    };
    const testing::Rect probability_line{75, 44, 75 + 52 * 8 - 1, 57};
    for (const Case& c : cases) {
        const std::string name = "process " + std::to_string(menu_number(c.process)) + ": " + c.pause + " " + c.away_and_back;
        ScriptedRun before(c.process);
        before.keys(c.pause);
        ScriptedRun after(c.process);
        after.keys(std::string(c.pause) + " " + c.away_and_back);
        const int shown = before.s.raster.visual_page();
        const int area = (probability_line.x2 - probability_line.x1 + 1) * (probability_line.y2 - probability_line.y1 + 1);
        ASSERT_GT(area - testing::count_colour(before.s.raster, shown, probability_line, 0), 100) << name;
        for (int page = 0; page <= 1; ++page)
            EXPECT_TRUE(testing::same_pixels(after.s.raster, page, before.s.raster, shown, probability_line))
                << name << ", page " << page;
    }
}

TEST(TimeLoop, RepeatedCurveViewsInOnePauseDrawOnTheSamePage) {
    ScriptedRun once(ProcessKind::resonance_tunnelling);
    once.keys("wait:3 F1 F9");
    ScriptedRun again(ProcessKind::resonance_tunnelling);
    again.keys("wait:3 F1 F9 F9");
    EXPECT_EQ(again.s.raster.visual_page(), once.s.raster.visual_page());
    EXPECT_EQ(again.state->pages.active_page, once.state->pages.active_page);
}

TEST(TimeLoop, EscInAnyStateLeavesTheRun) {
    for (const char* script : {"Esc", "F1 Esc", "F1 F5 Esc", "F1 F4 Esc", "F1 F5 F2 Esc"}) {
        ScriptedRun run(ProcessKind::rectangular_potential);
        run.keys(script);
        EXPECT_FALSE(run.ended()) << script;
    }
}

}  // namespace
}  // namespace ondulor
