#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "test_support.h"
#include "view_fixture.h"
#include "views/format.h"
#include "views/main_view.h"
#include "views/view.h"

namespace ondulor {
namespace {

using testing::all_pixels;
using testing::count_colour;
using testing::Rect;
using testing::ViewFixture;

constexpr std::int16_t points = 64;

// What the page being shown looks like each time the view changes it.
class ShownPages : public RasterObserver {
public:
    explicit ShownPages(const Raster& raster) : raster_(raster) {}
    struct Shown {
        int page;
        bool waiting;  // "WAIT PLEASE" in light blue at (200, 150)
        bool framed;   // the y axis of the main plot is there
    };
    void visual_page_changed() override {
        const int page = raster_.visual_page();
        shown.push_back({page, count_colour(raster_, page, {200, 150, 288, 165}, 9) > 0,
                         count_colour(raster_, page, {42, 60, 42, 282}, 15) > 100});
    }
    std::vector<Shown> shown;

private:
    const Raster& raster_;
};

// Process 4 over 0 … 20 Å and 0 … 10 eV: a plot from (42, 70) to (495, 282).
void rectangular_potential(ViewFixture& f) {
    f.grid(points, 0.0f, 20.0f);
    f.ranges(0.0f, 20.0f, 0.0f, 10.0f);
    f.state->hints.energy_level = 5.0f;
    f.state->pages.frame_build = 1;
    f.state->pages.active_page = 0;
    f.particle_x = 10.0f;
}

TEST(MainView, FrameBuildFromPage0_waitsOnBothPagesAndDrawsTheFrameOnPage0) {
    ViewFixture f;
    rectangular_potential(f);
    for (int i = 1; i <= points; ++i) f.curve[static_cast<std::size_t>(i)] = i > 20 && i < 30 ? 0.5f : 0.0f;
    ShownPages watch(f.s.raster);
    f.s.raster.set_observer(&watch);
    f.draw(points, ProcessKind::rectangular_potential);
    f.s.raster.set_observer(nullptr);

    ASSERT_EQ(watch.shown.size(), 4u);
    // "WAIT PLEASE" on page 0, then on page 1, which is shown while page 0 is framed …
    EXPECT_EQ(watch.shown[0].page, 0);
    EXPECT_TRUE(watch.shown[0].waiting);
    EXPECT_EQ(watch.shown[1].page, 1);
    EXPECT_TRUE(watch.shown[1].waiting);
    EXPECT_FALSE(watch.shown[1].framed);
    // … then page 0 is shown framed while page 1 is framed, and page 1 is
    // shown with the frame only while this frame is drawn on page 0.
    EXPECT_EQ(watch.shown[2].page, 0);
    EXPECT_TRUE(watch.shown[2].framed);
    EXPECT_FALSE(watch.shown[2].waiting);
    EXPECT_EQ(watch.shown[3].page, 1);
    EXPECT_TRUE(watch.shown[3].framed);

    EXPECT_EQ(f.state->pages.frame_build, 2);
    EXPECT_EQ(f.state->pages.active_page, 1);
    EXPECT_EQ(f.s.raster.visual_page(), 1);
    const PlotWindow& w = f.window();
    EXPECT_EQ(w.outer_top, 60);
    EXPECT_EQ(w.plot_left, 42);
    EXPECT_EQ(w.plot_bottom, 282);
    const Rect inside{w.plot_left + 2, w.plot_top, w.plot_right, w.plot_bottom - 2};
    EXPECT_GT(count_colour(f.s.raster, 0, inside, 11), 0) << "the density is drawn on page 0";
    // The ticks of both axes reach 3 pixels into the plot.
    EXPECT_TRUE(all_pixels(f.s.raster, 1, {w.plot_left + 4, w.plot_top, w.plot_right, w.plot_bottom - 4}, 0))
        << "page 1 holds the static frame only";
    // Outside the plot's inside, the row above it and the energy line's
    // start on the y axis, both pages are alike.
    for (int y = 0; y <= 307; ++y)
        for (int x = 0; x <= 610; ++x) {
            if (x >= w.plot_left && x <= w.plot_right && y >= w.plot_top - 1 && y <= w.plot_bottom - 2) continue;
            ASSERT_EQ(f.page_pixel(0, x, y), f.page_pixel(1, x, y)) << x << ", " << y;
        }

    // The next call shows page 0 and draws on page 1.
    f.draw(points, ProcessKind::rectangular_potential);
    EXPECT_EQ(f.s.raster.visual_page(), 0);
    EXPECT_EQ(f.s.raster.active_page(), 1);
    EXPECT_EQ(f.state->pages.active_page, 0);
    EXPECT_GT(count_colour(f.s.raster, 1, inside, 11), 0);
}

TEST(MainView, BarrierJump_isDrawnAsAVerticalSide) {
    ViewFixture f;
    rectangular_potential(f);
    // A barrier of 3 eV from point 11 to point 29.
    for (int i = 1; i <= points; ++i) f.second[static_cast<std::size_t>(i)] = i >= 11 && i <= 29 ? 3.0f : 0.0f;
    f.draw(points, ProcessKind::rectangular_potential);

    const CurvePoints& p = f.state->view_state.potential_points;
    EXPECT_EQ(p[10].x, p[11].x);
    EXPECT_EQ(p[29].x, p[30].x);
    EXPECT_LT(p[9].x, p[10].x);
    EXPECT_NE(p[10].y, p[11].y);

    // On the page: the side is one column from the base to the top of the
    // barrier, with nothing between the two points where a slope would run.
    const PlotWindow& w = f.window();
    const int base = w.plot_bottom - 2;
    const int top = p[11].y;
    EXPECT_EQ(top, base - 63);  // 3 eV of 10 over 210 pixels
    EXPECT_TRUE(all_pixels(f.s.raster, 0, {p[11].x, top, p[11].x, base}, 13));
    const int slope_x = f.state->view_state.pixel_x[10] + w.plot_left + 2 + 3;
    EXPECT_TRUE(all_pixels(f.s.raster, 0, {slope_x, top + 1, slope_x, base - 1}, 0));
}

TEST(MainView, SmoothPotential_keepsItsPoints) {
    ViewFixture f;
    rectangular_potential(f);
    for (int i = 1; i <= points; ++i) f.second[static_cast<std::size_t>(i)] = i >= 11 ? 3.0f : 0.0f;
    f.draw(points, ProcessKind::resonance_tunnelling);  // wells and barriers are smooth
    const CurvePoints& p = f.state->view_state.potential_points;
    EXPECT_LT(p[10].x, p[11].x);
}

struct MarkerCase {
    ProcessKind kind;
    int rise;  // centre above plot_bottom, or −1 for no marker
};

class MarkerPlace : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerPlace, DotOfRadius3) {
    const MarkerCase c = GetParam();
    ViewFixture f;
    f.grid(points, 0.0f, 20.0f);
    f.ranges(0.0f, 20.0f, 0.0f, 10.0f);
    f.state->hints.energy_level = 5.0f;
    f.state->pages.frame_build = 1;
    f.particle_x = 10.0f;
    f.draw(points, c.kind);

    const PlotWindow& w = f.window();
    const int level = f.state->view_state.level_px;
    const int x = 270;  // 42 + 10·451/20 + 2.5
    EXPECT_EQ(f.state->view_state.marker_x, x);
    if (c.rise < 0) {
        EXPECT_EQ(count_colour(f.s.raster, 0, {w.plot_left, w.plot_top, w.plot_right, w.plot_bottom}, 12), 0);
        return;
    }
    const int y = w.plot_bottom - (c.kind == ProcessKind::free_movement ? 0 : level) - c.rise;
    EXPECT_TRUE(all_pixels(f.s.raster, 0, {x - 3, y, x + 3, y}, 12));
    EXPECT_TRUE(all_pixels(f.s.raster, 0, {x, y - 3, x, y + 3}, 12));
    EXPECT_NE(f.page_pixel(0, x, y - 4), 12);
    EXPECT_NE(f.page_pixel(0, x, y + 4), 12);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MarkerPlace,
                         ::testing::Values(MarkerCase{ProcessKind::free_movement, 8},  // above the curve's base line
                                           MarkerCase{ProcessKind::oscillator, 2},
                                           MarkerCase{ProcessKind::rectangular_potential, 2},
                                           MarkerCase{ProcessKind::constant_force, 2},
                                           MarkerCase{ProcessKind::step_potential, 2},  // on the energy line
                                           MarkerCase{ProcessKind::bound_state_decay, -1},
                                           MarkerCase{ProcessKind::resonance_tunnelling, -1}),
                         [](const ::testing::TestParamInfo<MarkerCase>& case_info) {
                             return "Kind" + std::to_string(menu_number(case_info.param.kind));
                         });

// Each density value with the byte it leaves in the history: heights in
// pixels of a plot 230 pixels high for 0 … 1, clipped to 0 … 252.
struct StoredHeight {
    float density;
    int byte;
};

TEST(MainView, HistoryFrame500_takesEveryLaterFrame) {
    ViewFixture f;
    f.grid(4, 0.0f, 20.0f);
    f.ranges(0.0f, 20.0f, 0.0f, 1.0f);
    f.state->pages.frame_build = 1;
    f.state->history.frame_count = 500;
    HistoryBuffer& history = f.state->history_buffer;
    for (std::size_t frame = 498; frame <= 500; ++frame) history.frames[frame].fill(7);

    const std::vector<std::vector<StoredHeight>> frames = {
        {{0.5f, 115 - 127}, {2.0f, 252 - 127}, {-0.1f, -127}, {0.0f, -127}},
        {{1.0f, 230 - 127}, {1.1f, 252 - 127}, {0.25f, 57 - 127}, {1.2f, 125}},
    };
    for (const auto& frame : frames) {
        for (std::size_t i = 1; i <= 4; ++i) f.curve[i] = frame[i - 1].density;
        f.draw(4, ProcessKind::free_movement);
        for (std::size_t i = 1; i <= 4; ++i) EXPECT_EQ(history.frames[500][i - 1], frame[i - 1].byte) << i;
        EXPECT_EQ(history.frames[500][4], 7) << "points past n stay";
        for (std::size_t frame_no = 498; frame_no <= 499; ++frame_no)
            for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(history.frames[frame_no][i], 7);
        EXPECT_EQ(history.curve_pass, 0);
    }
}

TEST(MainView, ReadoutMode3_readsDistanceWithTheValueAt32To40) {
    ViewFixture f;
    f.grid(points, 0.0f, 20.0f);
    f.ranges(0.0f, 20.0f, 0.0f, 1.0f);
    f.state->pages.frame_build = 1;
    ReadoutTexts& t = f.state->readouts;
    t.readout_mode = 3;
    format_exp(1.5e-6, 9, 2, t.readout_time);
    format_exp(12.5, 9, 2, t.readout_second);
    format_exp(36.0, 9, 2, t.readout_energy);
    f.draw(points, ProcessKind::free_movement);

    // The line as a person reads it, drawn with the real font: the template
    // in magenta, the unit words and values in yellow over it.
    testing::ReferencePage expected;
    expected.text(10, 20, 13, "Time           ns   Distance              A Energy           eV");
    expected.text(130, 20, 14, "ns");
    expected.text(346, 20, 14, "A");
    expected.text(498, 20, 14, "eV");
    expected.text(50, 20, 14, "1.50e-006");
    expected.text(266, 20, 14, "1.25e+001");
    expected.text(418, 20, 14, "3.60e+001");
    for (int page = 0; page <= 1; ++page)
        EXPECT_TRUE(testing::same_pixels(f.s.raster, page, expected.s.raster, 0, {10, 20, 514, 35})) << page;
}

TEST(MainView, DecayKind_showsTheDecayProbability) {
    ViewFixture f;
    f.grid(points, 0.0f, 20.0f);
    f.ranges(0.0f, 20.0f, 0.0f, 10.0f);
    f.state->pages.frame_build = 1;
    format_exp(0.75, 9, 2, f.state->readouts.readout_extra);
    f.draw(points, ProcessKind::bound_state_decay);
    testing::ReferencePage expected;
    expected.text(180, 44, 13, "Decay probability");
    expected.text(324, 44, 14, "7.50e-001");
    for (int page = 0; page <= 1; ++page)
        EXPECT_TRUE(testing::same_pixels(f.s.raster, page, expected.s.raster, 0, {180, 44, 396, 59})) << page;
}

TEST(MainView, RedrawInPlace_drawsOnTheShownPageOnly) {
    ViewFixture f;
    rectangular_potential(f);
    for (std::size_t i = 1; i <= points; ++i) f.curve[i] = 0.2f;
    f.draw(points, ProcessKind::rectangular_potential);
    f.draw(points, ProcessKind::rectangular_potential);  // page 0 is shown now, page 1 has the newer frame
    PageState& pages = f.state->pages;
    pages.visual_page = 0;
    const std::int16_t active = pages.active_page;
    const HistoryCurve stored = f.state->history_buffer.frames[1];
    const PagePixels hidden = f.s.raster.page(1);

    for (std::size_t i = 1; i <= points; ++i) f.curve[i] = 0.4f;
    pages.view_mode = ViewMode::main_in_place;
    f.draw(points, ProcessKind::rectangular_potential);

    EXPECT_EQ(f.s.raster.visual_page(), 0);
    EXPECT_EQ(pages.active_page, active);
    EXPECT_TRUE(f.s.raster.page(1) == hidden) << "the hidden page is untouched";
    EXPECT_TRUE(f.state->history_buffer.frames[1] == stored) << "a redraw stores nothing";
    const PlotWindow& w = f.window();
    const int level = f.state->view_state.level_px;
    const int base = w.plot_bottom - 2 - level;
    // 0.4 of 10 eV over 210 pixels, on the energy line.
    const int x = w.plot_left + 2 + f.state->view_state.pixel_x[30];
    EXPECT_EQ(f.page_pixel(0, x, base - 8), 11);
    EXPECT_EQ(f.page_pixel(0, x, base - 4), 0) << "the old curve is cleared";
}

TEST(BuildCurve, NegativeEnergyAxis_putsTheDensityZeroOnTheEnergyLine) {
    HistoryBuffer history;
    PixelOffsets pixel_x;
    const PlotWindow w{42, 495, 70, 282, 5, 505, 60, 300};
    HistoryView frames;
    GridReals values;
    GridReals abscissa;
    CurvePoints points_out;
    const PlotRanges ranges{10.0f, 0.0f, 10.0f, -2.0f};
    const float energy = 4.0f;
    // The zoomed density peaks at y_max − energy_level.
    values[1] = 0.0f;
    values[2] = ranges.y_max - energy;
    const auto level = static_cast<std::int16_t>(
        std::lround((energy - ranges.y_min) * static_cast<float>(w.plot_bottom - w.plot_top - 2) / 12.0f));
    history.curve_pass = 1;
    build_curve(history, pixel_x, w, frames, values, abscissa, 2, points_out, ranges, ProcessKind::oscillator, level);
    EXPECT_EQ(points_out[1].y, w.plot_bottom - level - 2) << "zero on the energy line";
    EXPECT_NEAR(points_out[2].y, w.plot_top, 1) << "the peak at the top edge";
    EXPECT_EQ(history.curve_pass, 0);
}

TEST(MainView, SinglePoint_drawsNoCurve) {
    ViewFixture f;
    f.grid(2, 0.0f, 20.0f);
    f.ranges(0.0f, 20.0f, 0.0f, 1.0f);
    f.state->pages.frame_build = 1;
    f.curve[1] = 0.5f;
    f.draw(1, ProcessKind::free_movement);
    const PlotWindow& w = f.window();
    EXPECT_EQ(count_colour(f.s.raster, 0, {w.plot_left, w.plot_top, w.plot_right, w.plot_bottom}, 11), 0);
}

TEST(MainView, Diffraction_turnsThePictureAndDrawsTheSlitScreen) {
    ViewFixture f;
    // Position up the vertical axis (0 … 30 Å), probability to the right.
    f.ranges(0.0f, 1.0f, 0.0f, 30.0f);
    DrawingHints& h = f.state->hints;
    h.slit_extent = 30.0f;
    h.slit_distance = 10.0f;
    h.slit_width = 1.5f;
    f.state->pages.frame_build = 1;
    GridReals position;
    GridReals density;
    GridReals sum;
    for (std::size_t i = 1; i <= points; ++i) {
        position[i] = 30.0f * static_cast<float>(i - 1) / (points - 1);
        density[i] = 0.5f;
        sum[i] = 0.25f;
    }
    draw_view(f.s.g, f.r, position, density, position, sum, points, ProcessKind::two_slits);

    const PlotWindow& w = f.window();
    EXPECT_EQ(w.outer_left, 200);
    EXPECT_EQ(w.outer_right, 500);
    // Edges at 9.25, 10.75, 19.25 and 20.75 Å: the screen is open between
    // the first two and the last two.
    const auto edge_y = [&](float e) {
        return static_cast<int>(static_cast<float>(w.plot_top) +
                                e * static_cast<float>(w.plot_bottom - w.plot_top) / 30.0f + 0.5f);
    };
    EXPECT_TRUE(all_pixels(f.s.raster, 0, {50, w.plot_top, 50, edge_y(9.25f)}, 10));
    EXPECT_TRUE(all_pixels(f.s.raster, 0, {50, edge_y(9.25f) + 1, 50, edge_y(10.75f) - 1}, 0));
    EXPECT_TRUE(all_pixels(f.s.raster, 0, {45, edge_y(19.25f), 55, edge_y(19.25f)}, 10));
    // Half the probability range to the right of the plot's left edge.
    const int x = w.plot_left + 2 + (w.plot_right - w.plot_left - 2) / 2;
    const int y = w.plot_bottom - 2 - f.state->view_state.pixel_x[20];
    EXPECT_EQ(f.page_pixel(0, x, y), 11);
    EXPECT_EQ(f.page_pixel(0, w.plot_left + 2 + (w.plot_right - w.plot_left - 2) / 4, y), 12);
}

}  // namespace
}  // namespace ondulor
