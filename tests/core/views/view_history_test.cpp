#include "views/history_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <numbers>
#include <string>
#include <vector>

#include "numerics/units.h"
#include "test_support.h"
#include "view_fixture.h"
#include "views/view.h"

namespace ondulor {
namespace {

using testing::all_pixels;
using testing::count_colour;
using testing::Rect;
using testing::same_pixels;
using testing::ViewFixture;

constexpr float quarter_turn = std::numbers::pi_v<float> / 2.0f;

std::int8_t stored(int height) { return static_cast<std::int8_t>(height - 127); }

// The history of a free-movement run over 0 … x_max Å and 0 … 1 RU: the
// history graph's plot is (42, 30)–(600, 282), 558 × 252 pixels, and the
// main plot it scales from is as high as `main_height` above its base line.
void history_of_free_run(ViewFixture& f, std::int16_t frames, float angle, float x_max = 20.0f,
                         int main_height = 232) {
    f.ranges(0.0f, x_max, 0.0f, 1.0f);
    PlotWindow& w = f.state->graph_frame.window;
    w.plot_top = 50;
    w.plot_bottom = static_cast<std::int16_t>(50 + main_height);
    f.state->view_state.level_px = 0;
    f.state->history.frame_count = frames;
    f.state->history.view_angle = angle;
    f.state->pages.view_mode = ViewMode::history;
    f.state->pages.history_pass = 1;
    f.state->pages.active_page = 0;
    f.state->pages.visual_page = 1;
}

TEST(HistoryView, Frame500_drawsEveryTenthFrameFrom1To481) {
    ViewFixture f;
    constexpr std::int16_t n = 64;
    f.grid(n, 0.0f, 20.0f);
    history_of_free_run(f, 500, quarter_turn);
    // Frames 1, 11, …, 481 lie flat on their base lines; any other frame
    // drawn would stand out as a tall line.
    for (std::size_t frame = 1; frame <= 500; ++frame)
        f.state->history_buffer.frames[frame].fill(stored(frame % 10 == 1 && frame <= 481 ? 0 : 252));
    f.draw(n, ProcessKind::free_movement);

    const PlotWindow& w = f.window();
    ASSERT_EQ(w.plot_left, 42);
    ASSERT_EQ(w.plot_bottom, 282);
    // Stacked straight up 3 pixels apart (252/499·10/2 rounded); the first
    // curve starts hidden on the empty horizon and shows from its second point.
    const int left = w.plot_left + 3 + f.state->view_state.pixel_x[2];
    const int right = w.plot_left + 3 + f.state->view_state.pixel_x[n] - 1;
    std::vector<int> curve_rows;
    for (int c = 1; c <= 49; ++c) curve_rows.push_back(w.plot_bottom - 2 - 3 * (c - 1));
    for (int y = w.plot_top; y <= w.plot_bottom - 2; ++y) {
        const bool on_curve = std::find(curve_rows.begin(), curve_rows.end(), y) != curve_rows.end();
        const int drawn = count_colour(f.s.raster, 0, {left, y, right, y}, 2);
        if (on_curve)
            EXPECT_EQ(drawn, right - left + 1) << "row " << y;
        else
            EXPECT_EQ(drawn, 0) << "row " << y;
    }
}

// The time axis alone, drawn as the history view draws it: white lines and
// transparent text in a plot window whose outer corner is (610, 20).
void draw_time_axis_alone(ViewFixture& f, int x0, int y0, int dx, int dy, int frames, float frame_ns) {
    PlotWindow& w = f.state->graph_frame.window;
    w.outer_right = 610;
    w.outer_top = 20;
    set_color(f.s.g, 15);
    set_text_transparent(f.s.g, 1);
    draw_time_axis(f.s.g, f.state->graph_frame, f.state->glyphs, static_cast<std::int16_t>(x0),
                   static_cast<std::int16_t>(y0), static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy),
                   static_cast<std::int16_t>(frames), frame_ns);
}

TEST(HistoryView, Frame500_timeAxisSpans491Frames) {
    ViewFixture f;
    constexpr std::int16_t n = 64;
    f.grid(n, 0.0f, 20.0f);
    history_of_free_run(f, 500, quarter_turn);
    for (std::size_t frame = 1; frame <= 500; ++frame) f.state->history_buffer.frames[frame].fill(stored(0));
    f.draw(n, ProcessKind::free_movement);

    // The axis stands at the foot of the first curve's right end and rises
    // by the 49 shifts of 3 pixels.
    ViewFixture expected;
    draw_time_axis_alone(expected, 323, 280, 0, 147, 491, static_cast<float>(0.025f * time_unit_ns));
    EXPECT_TRUE(same_pixels(f.s.raster, 0, expected.s.raster, 0, {323, 21, 610, 278}));
}

TEST(TimeAxis, LabelsTheSpanInUnitsOf10ToTheMinus6Ns) {
    ViewFixture f;
    // 491 frames of 0.025 time units: 2.127e-6 ns. Ticks every 2/10 of it.
    draw_time_axis_alone(f, 323, 280, 0, 147, 491, static_cast<float>(0.025f * time_unit_ns));

    ViewFixture expected;
    Raster& e = expected.s.raster;
    e.set_color(15);
    e.move_to(323, 280);
    e.line_to(323, 133);
    const GlyphMetrics metrics;
    const std::vector<std::pair<float, int>> ticks = {{0.43f, 250}, {0.85f, 221}, {1.28f, 191}, {1.7f, 162}};
    for (const auto& [label, y] : ticks) {
        e.move_to(323, y);
        e.line_to(327, y);
        draw_number(expected.s.g, metrics, expected.state->glyphs, label, 2, 2, 346, static_cast<std::int16_t>(y + 3),
                    1.0f);
    }
    EXPECT_TRUE(same_pixels(f.s.raster, 0, e, 0, {300, 150, 610, 258}));

    // 10, a raised minus and a raised 6, then "ns".
    draw_glyph(expected.s.g, expected.state->glyphs, '1', 323, 127);
    draw_glyph(expected.s.g, expected.state->glyphs, '0', 329, 127);
    e.set_color(15);
    e.move_to(335, 127);
    e.line_to(338, 127);
    draw_glyph(expected.s.g, expected.state->glyphs, '6', 340, 124);
    set_text_transparent(expected.s.g, 1);
    testing::ReferencePage unit;
    set_text_transparent(unit.s.g, 1);
    unit.text(348, 123, 7, "ns");
    EXPECT_TRUE(same_pixels(f.s.raster, 0, e, 0, {320, 118, 346, 135}));
    EXPECT_TRUE(same_pixels(f.s.raster, 0, unit.s.raster, 0, {348, 118, 370, 138}));
}

// Axes of real runs whose last tick value, a multiple of the step, falls on
// the span only within rounding: the end carries the power label and no tick.
TEST(TimeAxis, TickLandingOnTheEndWithinRounding_isNotDrawn) {
    struct Case {
        const char* name;
        std::int16_t dx, dy, frames;
        float dt;
    };
    const Case cases[] = {
        {"process 1 after 68 frames", 272, 136, 69, 0.025f},
        {"process 1 after 75 frames", 259, 111, 75, 0.025f},
        {"process 1 after 80 frames", 240, 120, 81, 0.025f},
        {"process 1 after 80 frames, a quarter turn", 0, 120, 81, 0.025f},
        {"process 2, 256 points, a span of 21 frames", 247, 114, 21, 0.05f},
    };
    constexpr int x0 = 323, y0 = 280;
    for (const Case& c : cases) {
        ViewFixture f;
        draw_time_axis_alone(f, x0, y0, c.dx, c.dy, c.frames, static_cast<float>(c.dt * time_unit_ns));

        // Around the end only the axis line and the power label, 10⁻⁷ ns.
        const int x_end = x0 + c.dx, y_end = y0 - c.dy;
        const int lx = c.dx == 0 ? x0 : x_end - 52, ly = y_end - 6;
        ViewFixture expected;
        Raster& e = expected.s.raster;
        e.set_color(15);
        e.move_to(x0, y0);
        e.line_to(x_end, y_end);
        draw_glyph(expected.s.g, expected.state->glyphs, '1', static_cast<std::int16_t>(lx),
                   static_cast<std::int16_t>(ly));
        draw_glyph(expected.s.g, expected.state->glyphs, '0', static_cast<std::int16_t>(lx + 6),
                   static_cast<std::int16_t>(ly));
        e.move_to(lx + 12, ly);
        e.line_to(lx + 15, ly);
        draw_glyph(expected.s.g, expected.state->glyphs, '7', static_cast<std::int16_t>(lx + 17),
                   static_cast<std::int16_t>(ly - 3));
        set_text_transparent(expected.s.g, 1);
        set_color(expected.s.g, 7);
        move_to(expected.s.g, static_cast<std::int16_t>(lx + 25), static_cast<std::int16_t>(ly - 4));
        draw_text(expected.s.g, "ns", 2);
        const Rect end_region = c.dx == 0 ? Rect{x0 - 2, y_end - 12, x0 + 45, y_end + 4}
                                          : Rect{x_end - 55, y_end - 12, x_end + 8, y_end + 4};
        EXPECT_TRUE(same_pixels(f.s.raster, 0, e, 0, end_region)) << c.name;
    }
}

TEST(TimeAxis, FlatStack_drawsNothing) {
    ViewFixture f;
    draw_time_axis(f.s.g, f.state->graph_frame, f.state->glyphs, 323, 280, 245, 0, 491, 0.025f * time_unit_ns);
    EXPECT_TRUE(all_pixels(f.s.raster, 0, {0, 0, 639, 349}, 0));
}

TEST(HistoryView, AngleZero_drawsNoTimeAxis) {
    ViewFixture f;
    constexpr std::int16_t n = 64;
    f.grid(n, 0.0f, 20.0f);
    history_of_free_run(f, 500, 0.0f);
    for (std::size_t frame = 1; frame <= 500; ++frame) f.state->history_buffer.frames[frame].fill(stored(50));
    f.draw(n, ProcessKind::free_movement);
    const PlotWindow& w = f.window();
    const Rect inside{w.plot_left + 4, w.plot_top, w.plot_right, w.plot_bottom - 4};
    EXPECT_GT(count_colour(f.s.raster, 0, inside, 2), 0);
    EXPECT_EQ(count_colour(f.s.raster, 0, inside, 15), 0);
    EXPECT_EQ(count_colour(f.s.raster, 0, inside, 7), 0);
}

// Two curves of four points at θ = 0, the second shifted right by 93
// pixels, with history pixels equal to main-view pixels: pixel_x equals the
// position in Å over 0 … 278.
void two_curves(ViewFixture& f, const std::vector<int>& first, const std::vector<int>& second) {
    f.axis[1] = 0.0f;
    f.axis[2] = 100.0f;
    f.axis[3] = 101.0f;
    f.axis[4] = 278.0f;
    history_of_free_run(f, 4, 0.0f, 278.0f, 252);
    for (std::size_t i = 0; i < 4; ++i) {
        f.state->history_buffer.frames[1][i] = stored(first[i]);
        f.state->history_buffer.frames[2][i] = stored(second[i]);
    }
}

TEST(HistoryView, PointExactlyOnTheHorizon_isVisibleForTheLineDrawnToIt) {
    ViewFixture f;
    two_curves(f, {40, 40, 40, 40}, {10, 10, 40, 50});
    f.draw(4, ProcessKind::free_movement);
    const PlotWindow& w = f.window();
    const auto at = [&](int x, int height) { return f.page_pixel(0, w.plot_left + x + 2, w.plot_bottom - height - 2); };
    // The second curve's third point lies in column 195 at height 40, where
    // the first curve has raised the horizon to 40: the line coming up to it
    // from behind is drawn from its last hidden pixel, just below.
    EXPECT_EQ(at(195, 40), 2);
    EXPECT_EQ(at(195, 39), 2);
    EXPECT_EQ(at(194, 10), 0) << "the hidden point before it is not drawn";
    // On to the last point at height 50 the curve is above the horizon.
    EXPECT_GT(count_colour(f.s.raster, 0, {w.plot_left + 302, w.plot_bottom - 50, w.plot_left + 302, w.plot_bottom - 44}, 2),
              0);
}

TEST(HistoryView, ZoomFit_passesOverACurveOfZeroHeight) {
    ViewFixture f;
    two_curves(f, {0, 0, 0, 0}, {0, 100, 0, 0});
    f.state->history.history_zoom = 1;
    f.draw(4, ProcessKind::free_movement);
    const PlotWindow& w = f.window();
    // The peak of 100 is brought to 10 pixels under the top: 242 pixels high.
    const int peak_x = w.plot_left + 100 + 93 + 1 + 2;
    const int peak_y = w.plot_bottom - 242 - 2;
    EXPECT_EQ(f.page_pixel(0, peak_x, peak_y), 2);
    EXPECT_EQ(count_colour(f.s.raster, 0, {w.plot_left + 4, w.plot_top, w.plot_right, peak_y - 1}, 2), 0);
}

TEST(HistoryView, Unzoomed_keepsTheMainViewHeights) {
    ViewFixture f;
    two_curves(f, {0, 0, 0, 0}, {0, 100, 0, 0});
    f.draw(4, ProcessKind::free_movement);
    const PlotWindow& w = f.window();
    EXPECT_EQ(f.page_pixel(0, w.plot_left + 100 + 93 + 1 + 2, w.plot_bottom - 100 - 2), 2);
}

// Labels of the view shown before (the time plot's x factor, the main view's
// unit over a negative range) reach below the history graph's bottom at 300;
// framing the history clears the whole picture area of a run, as the main
// view does, so none of them is left under the history's axes.
TEST(HistoryView, Frame_leavesNothingOfTheViewBefore) {
    const auto history_on = [](ViewFixture& f, bool after_another_view) {
        constexpr std::int16_t n = 64;
        f.grid(n, 0.0f, 20.0f);
        history_of_free_run(f, 100, std::numbers::pi_v<float> / 4.0f);
        f.ranges(0.0f, 20.0f, -1.0f, 1.0f);  // a negative range: the x axis 5 below the plot
        for (std::size_t frame = 1; frame <= 100; ++frame) f.state->history_buffer.frames[frame].fill(stored(30));
        if (after_another_view) {
            set_color(f.s.g, 15);
            for (std::int16_t y = 0; y <= 307; ++y) {
                move_to(f.s.g, 0, y);
                line_to(f.s.g, 610, y);
            }
        }
        f.draw(n, ProcessKind::free_movement);
    };
    ViewFixture clean;
    history_on(clean, false);
    ViewFixture after;
    history_on(after, true);
    EXPECT_TRUE(same_pixels(after.s.raster, 0, clean.s.raster, 0, {0, 0, 610, 307}));
}

TEST(HistoryView, Passes_frameBothPagesThenRedrawTheInside) {
    ViewFixture f;
    constexpr std::int16_t n = 64;
    f.grid(n, 0.0f, 20.0f);
    history_of_free_run(f, 100, std::numbers::pi_v<float> / 4.0f);
    for (std::size_t frame = 1; frame <= 100; ++frame) f.state->history_buffer.frames[frame].fill(stored(30));
    PageState& pages = f.state->pages;

    f.draw(n, ProcessKind::free_movement);
    EXPECT_EQ(pages.history_pass, 2);
    EXPECT_EQ(pages.visual_page, 0);
    EXPECT_EQ(pages.active_page, 1);
    EXPECT_EQ(f.s.raster.visual_page(), 0);
    f.draw(n, ProcessKind::free_movement);
    EXPECT_EQ(pages.history_pass, 3);
    EXPECT_EQ(f.s.raster.visual_page(), 1);
    // Alike but where "WAIT PLEASE" last blinked on page 0 while page 1 was drawn.
    EXPECT_TRUE(same_pixels(f.s.raster, 0, f.s.raster, 1, {0, 0, 279, 300}));
    EXPECT_TRUE(same_pixels(f.s.raster, 0, f.s.raster, 1, {371, 0, 610, 300}));
    EXPECT_TRUE(same_pixels(f.s.raster, 0, f.s.raster, 1, {280, 0, 370, 149}));
    EXPECT_TRUE(same_pixels(f.s.raster, 0, f.s.raster, 1, {280, 165, 370, 300}));

    // Turning the picture redraws only the inside; the axes stay.
    f.state->history.view_angle = 0.0f;
    f.draw(n, ProcessKind::free_movement);
    EXPECT_EQ(pages.history_pass, 3);
    EXPECT_EQ(f.s.raster.visual_page(), 0);
    const PlotWindow& w = f.window();
    EXPECT_TRUE(same_pixels(f.s.raster, 0, f.s.raster, 1, {0, 0, w.plot_left + 1, 300}));
    EXPECT_FALSE(same_pixels(f.s.raster, 0, f.s.raster, 1, {w.plot_left + 2, w.plot_top, 610, w.plot_bottom - 2}));
}

struct BlinkCase {
    std::int16_t n;
    bool left_showing;  // "WAIT PLEASE" still on the page shown before
};

class WaitBlink : public ::testing::TestWithParam<BlinkCase> {};

// 49 curves: with 64 points the text blinks at every 4th curve, 12 times,
// and ends cleared; with 256 points at every curve, 49 times, and stays.
TEST_P(WaitBlink, PeriodFollowsThePointCount) {
    const BlinkCase c = GetParam();
    ViewFixture f;
    f.grid(c.n, 0.0f, 20.0f);
    history_of_free_run(f, 500, 0.0f);
    f.draw(c.n, ProcessKind::free_movement);
    EXPECT_EQ(f.state->view_state.blink_state, c.left_showing ? 1 : 0);
    EXPECT_EQ(count_colour(f.s.raster, 1, {280, 150, 370, 165}, 12) > 0, c.left_showing);
}

INSTANTIATE_TEST_SUITE_P(PointCounts, WaitBlink,
                         ::testing::Values(BlinkCase{64, false}, BlinkCase{128, false}, BlinkCase{256, true}),
                         [](const ::testing::TestParamInfo<BlinkCase>& case_info) {
                             return "Points" + std::to_string(case_info.param.n);
                         });

// Walks over a horizon of height 4 (or 0) in columns 1 … 10.
struct WalkCase {
    const char* what;
    CurvePoint from;
    CurvePoint to;
    HorizonWalk mode;
    int start_height;
    CurvePoint crossing;
    std::vector<int> heights;  // columns 1 … 10 afterwards
};

class Walk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(Walk, RaisesTheHorizonAndFindsTheCrossing) {
    const WalkCase& c = GetParam();
    Horizon horizon;
    horizon.fill(static_cast<std::int16_t>(c.start_height));
    const CurvePoint crossing = walk_horizon(c.from, c.to, horizon, c.mode);
    if (c.mode != HorizonWalk::visible) {
        EXPECT_EQ(crossing.x, c.crossing.x) << c.what;
        EXPECT_EQ(crossing.y, c.crossing.y) << c.what;
    }
    for (std::size_t x = 1; x <= 10; ++x) EXPECT_EQ(horizon[x], c.heights[x - 1]) << c.what << ", column " << x;
}

INSTANTIATE_TEST_SUITE_P(
    Segments, Walk,
    ::testing::Values(
        WalkCase{"flat, the end point left to the next segment", {1, 5}, {4, 5}, HorizonWalk::visible, 0, {},
                 {5, 5, 5, 0, 0, 0, 0, 0, 0, 0}},
        WalkCase{"steep: each column takes its highest pixel", {2, 0}, {3, 10}, HorizonWalk::visible, 0, {},
                 {0, 4, 9, 0, 0, 0, 0, 0, 0, 0}},
        WalkCase{"coming out: the last hidden pixel", {1, 0}, {9, 8}, HorizonWalk::comes_out, 4, {5, 4},
                 {4, 4, 4, 4, 4, 5, 6, 7, 4, 4}},
        WalkCase{"going behind: the last pixel above the old horizon", {1, 8}, {9, 0}, HorizonWalk::goes_behind, 4,
                 {4, 5}, {8, 7, 6, 5, 4, 4, 4, 4, 4, 4}},
        WalkCase{"a point: coming out gives the point itself", {3, 7}, {3, 7}, HorizonWalk::comes_out, 4, {3, 7},
                 {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}}),
    [](const ::testing::TestParamInfo<WalkCase>& case_info) {
        // The words before the first ',' or ':' of the case's text, run together.
        std::string name;
        bool word_start = true;
        for (const char* c = case_info.param.what; *c != '\0' && *c != ',' && *c != ':'; ++c) {
            if (*c == ' ') {
                word_start = true;
                continue;
            }
            name += word_start ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
            word_start = false;
        }
        return name;
    });

TEST(Walk, ColumnsPastTheHorizon_areLeftAlone) {
    Horizon horizon;
    walk_horizon({598, 5}, {603, 5}, horizon, HorizonWalk::visible);
    EXPECT_EQ(horizon[598], 5);
    EXPECT_EQ(horizon[600], 5);
}

TEST(SignOf, ThreeValues) {
    EXPECT_EQ(sign_of(-7), -1);
    EXPECT_EQ(sign_of(0), 0);
    EXPECT_EQ(sign_of(12), 1);
}

}  // namespace
}  // namespace ondulor
