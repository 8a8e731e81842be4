#include <gtest/gtest.h>

#include <string>

#include "test_support.h"
#include "view_fixture.h"
#include "views/curve_view.h"
#include "views/view.h"

namespace ondulor {
namespace {

using testing::count_colour;
using testing::ReferencePage;
using testing::same_pixels;
using testing::ViewFixture;

// The row of the title above the graph, compared with the literal text
// drawn alone at x in yellow (or with nothing).
::testing::AssertionResult title_row_is(const ViewFixture& f, int page, int x, const std::string& title) {
    ReferencePage expected;
    if (!title.empty()) expected.text(x, 20, 14, title);
    return same_pixels(f.s.raster, page, expected.s.raster, 0, {0, 20, 540, 35});
}

// The main view's plot rectangle, which the curve view keeps.
void main_plot(ViewFixture& f) {
    PlotWindow& w = f.state->graph_frame.window;
    w.plot_left = 42;
    w.plot_top = 70;
    w.plot_right = 495;
    w.plot_bottom = 282;
    f.state->pages.view_mode = ViewMode::curve;
    f.state->pages.active_page = 1;
    f.state->pages.visual_page = 0;
}

// Process 6 after 1.2e-5 ns: the logarithm of the probability in the well
// falls from 0 to −3.
TEST(CurveView, TimePlot_titleStarts5PixelsLeftOfA453PixelPlot) {
    ViewFixture f;
    main_plot(f);
    constexpr std::int16_t samples = 40;
    for (std::size_t i = 1; i <= samples; ++i) {
        f.curve[i] = -3.0f * static_cast<float>(i - 1) / (samples - 1);
        f.axis[i] = 1.2e-5f * static_cast<float>(i - 1) / (samples - 1);
    }
    f.ranges(0.0f, 1.2e-5f, -3.0f, 0.0f);
    draw_view(f.s.g, f.r, f.curve, f.axis, f.curve, f.axis, samples, ProcessKind::bound_state_decay);

    // Drawn on page 1 and shown; the main view's rectangle is back.
    EXPECT_EQ(f.s.raster.visual_page(), 1);
    EXPECT_EQ(f.state->pages.visual_page, 1);
    EXPECT_EQ(f.state->pages.active_page, 0);
    const PlotWindow& w = f.window();
    EXPECT_EQ(w.plot_left, 42);
    EXPECT_EQ(w.plot_right, 495);
    EXPECT_EQ(w.outer_left, 40);
    EXPECT_EQ(w.outer_right, 540);

    EXPECT_TRUE(title_row_is(f, 1, 72, "The probability of particle location in the potential well"));
    // The curve runs from the top left corner of the plot (77, 50) to its bottom right.
    EXPECT_EQ(f.page_pixel(1, 79, 50), 12);
    EXPECT_EQ(f.page_pixel(1, 79 + 451, 280), 12);
    EXPECT_EQ(count_colour(f.s.raster, 0, {0, 0, 639, 349}, 12), 0) << "page 0 is left alone";
}

struct TitleCase {
    std::int16_t part;
    std::string title;
};

class SpectrumTitle : public ::testing::TestWithParam<TitleCase> {};

// The spectrum of process 7 over ±2·10⁸ 1/cm: a plot 453 pixels wide, the
// 28-character title centred over it at x = 77 + (453 − 224) div 2.
TEST_P(SpectrumTitle, ByPartOfSpace) {
    const TitleCase c = GetParam();
    ViewFixture f;
    main_plot(f);
    f.state->regions.spectrum_part = c.part;
    constexpr std::int16_t n = 128;
    for (std::size_t i = 1; i <= n; ++i) {
        const float q = static_cast<float>(i) - 64.0f;
        f.axis[i] = q * 6.28f / 25.0f * 1e8f / 10.0f;
        f.curve[i] = 1.0f / (1.0f + (q + 10.0f) * (q + 10.0f));
    }
    f.ranges(f.axis[1], f.axis[n], 0.0f, 1.0f);
    draw_view(f.s.g, f.r, f.curve, f.axis, f.curve, f.axis, n, ProcessKind::resonance_tunnelling);
    EXPECT_TRUE(title_row_is(f, 1, 191, c.title));
    EXPECT_GT(count_colour(f.s.raster, 1, {79, 50, 530, 282}, 12), 0);
}

INSTANTIATE_TEST_SUITE_P(Parts, SpectrumTitle,
                         ::testing::Values(TitleCase{0, " Spectrum of the whole area "},
                                           TitleCase{1, "  Spectrum of the left part "},
                                           TitleCase{2, "Spectrum of the central part"},
                                           TitleCase{3, " Spectrum of the right part "},
                                           TitleCase{-1, ""}),
                         [](const ::testing::TestParamInfo<TitleCase>& case_info) {
                             return case_info.param.part < 0 ? std::string("NoPart") : "Part" + std::to_string(case_info.param.part);
                         });

}  // namespace
}  // namespace ondulor
