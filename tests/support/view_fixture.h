#pragma once
// The view tests' bench: the records the views draw from, a drawing surface with the
// real font and digit glyphs, and the caller's arrays of one draw_view call.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "test_support.h"
#include "views/view.h"

namespace ondulor::testing {

// The records the views read and write, as the main program keeps them.
struct ViewStore {
    PageState pages;
    PlotRanges ranges;
    DrawingHints hints;
    ReadoutTexts readouts;
    HistoryView history;
    RegionBounds regions;
    double dt = 0.025f;  // a frame of most processes
    GraphFrame graph_frame;
    DigitGlyphs glyphs;
    HistoryBuffer history_buffer;
    ViewState view_state;
};

struct ViewFixture {
    Surface s{build_data_files()};
    std::unique_ptr<ViewStore> state = std::make_unique<ViewStore>();
    float particle_x = 0.0f;
    ViewRecords r{state->pages,   state->ranges,      state->hints,          state->readouts,
                  state->history, state->regions,     state->dt,             particle_x,
                  state->graph_frame, state->glyphs, state->history_buffer, state->view_state};
    // curve_a, axis_a, curve_b, axis_b of the call.
    GridReals curve;
    GridReals axis;
    GridReals second;

    ViewFixture() {
        graphics_on(s.g);
        load_fonts(s.g);
    }

    // A grid of n points from x_min to x_max, as the processes hand it over.
    void grid(std::int16_t n, float x_min, float x_max) {
        for (int i = 1; i <= n; ++i)
            axis[static_cast<std::size_t>(i)] =
                x_min + (x_max - x_min) * static_cast<float>(i - 1) / static_cast<float>(n - 1);
    }

    void ranges(float x_min, float x_max, float y_min, float y_max) {
        state->ranges = PlotRanges{x_max, x_min, y_max, y_min};
        r.ranges = state->ranges;
    }

    // The main program's argument order for every process but 2.
    void draw(std::int16_t n, ProcessKind kind) { draw_view(s.g, r, curve, axis, second, axis, n, kind); }

    const PlotWindow& window() const { return state->graph_frame.window; }
    int page_pixel(int page, int x, int y) const { return s.raster.page_pixel(page, x, y); }
};

// How many pixels of colour c a page has inside r.
inline int count_colour(const Raster& raster, int page, Rect r, int c) {
    int count = 0;
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x)
            if (raster.page_pixel(page, x, y) == c) ++count;
    return count;
}

// Whether two pages agree on every pixel inside r; says where they first differ.
inline ::testing::AssertionResult same_pixels(const Raster& a, int page_a, const Raster& b, int page_b, Rect r) {
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x)
            if (a.page_pixel(page_a, x, y) != b.page_pixel(page_b, x, y))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << a.page_pixel(page_a, x, y) << ", want "
                       << b.page_pixel(page_b, x, y);
    return ::testing::AssertionSuccess();
}

// Text drawn by a reference surface with the real font, for comparing a
// region of a page with what a literal text looks like.
struct ReferencePage {
    Surface s{build_data_files()};
    ReferencePage() {
        graphics_on(s.g);
        load_fonts(s.g);
    }
    void text(int x, int y, int colour, std::string_view text) {
        set_color(s.g, static_cast<std::int16_t>(colour));
        move_to(s.g, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        draw_text(s.g, text, static_cast<std::int16_t>(text.size()));
    }
};

}  // namespace ondulor::testing
