#pragma once
// Graph frames: the x and y axes of every graph with major and minor ticks,
// number labels, power-of-ten factors and the spots for the unit names; and
// the small digit glyphs, read from the glyph file, that the labels are
// drawn with.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shell/digit_glyphs.h"
#include "shell/graphics.h"

namespace ondulor {

struct PlotWindow {
    // The plot rectangle; written by draw_axes.
    std::int16_t plot_left = 0;
    std::int16_t plot_right = 0;
    std::int16_t plot_top = 0;
    std::int16_t plot_bottom = 0;
    // The graph's outer window; written by the caller before draw_axes.
    std::int16_t outer_left = 0;
    std::int16_t outer_right = 0;
    std::int16_t outer_top = 0;
    std::int16_t outer_bottom = 0;
};

struct AxisSteps {
    // 1: x_step and y_step are the base steps; 0: draw_axes derives them from
    // the ranges and stores them here.
    std::int16_t steps_preset = 0;
    // Base tick steps in axis units, after the power-of-ten scaling.
    float x_step = 0.0f;
    float y_step = 0.0f;
};

// Top-left points where the caller writes the unit names after draw_axes:
// (x_unit_x, x_unit_y) for the x axis, (y_unit_x, y_unit_y) for the y axis.
struct UnitLabelSpots {
    std::int16_t x_unit_x = 0;
    std::int16_t y_unit_x = 0;
    std::int16_t x_unit_y = 0;
    std::int16_t y_unit_y = 0;
};

// Cell of the digit glyphs; draw_number reads it.
struct GlyphMetrics {
    std::int16_t glyph_advance = 6;
    std::int16_t glyph_height = 8;
};

// The records of graph framing; they describe the last graph framed.
struct GraphFrame {
    PlotWindow window;
    AxisSteps steps;
    UnitLabelSpots unit_spots;
    GlyphMetrics metrics;
};

// Frames one graph in the current colour within frame.window's outer window:
// sets the plot rectangle, the unit-label spots and, when steps_preset is 0,
// the base steps. grid = 1 adds grid lines at the major ticks. The ranges
// must satisfy x_max > x_min and y_max > y_min.
void draw_axes(GraphicsSurface& g, GraphFrame& frame, DigitGlyphs& glyphs, float x_max, float x_min,
               float y_max, float y_min, std::int16_t grid);

// value with W integer cells (a sign takes one) and D decimals, trailing
// zeros dropped but at least one decimal. align 0: the cells start one cell
// right of x, top at y. align ≠ 0: the integer part ends at x and the glyphs
// stand on y. A number that does not fit gets the overflow mark; a label
// that would leave the screen is refused with a console line.
void draw_number(GraphicsSurface& g, const GlyphMetrics& metrics, DigitGlyphs& glyphs, float value,
                 std::int16_t W, std::int16_t D, std::int16_t x, std::int16_t y, float align);


}  // namespace ondulor
