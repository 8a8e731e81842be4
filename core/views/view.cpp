#include "views/view.h"

#include <algorithm>
#include <cmath>

#include "views/curve_view.h"
#include "views/history_view.h"
#include "views/main_view.h"
#include "views/view_numbers.h"

namespace ondulor {

namespace {

using view_numbers::to_int16;
using view_numbers::trunc;

// Base tick steps of the graphs, in the axis's units after its power-of-ten
// scaling: process 2's axes are exchanged; a position axis of 100 Å or more
// reads 1.0 … in units of 10² Å; the decay plot counts whole units.
void preset_steps(AxisSteps& steps, const PlotRanges& ranges, ProcessKind kind) {
    steps.steps_preset = 1;
    if (kind == ProcessKind::two_slits) {
        steps.x_step = 0.2f;
        steps.y_step = 5.0f;
    } else {
        steps.x_step = ranges.x_max >= 100.0f ? 0.1f : 5.0f;
        steps.y_step = 0.2f;
    }
    if (kind == ProcessKind::bound_state_decay) steps.x_step = 1.0f;
}

}  // namespace

void draw_view(GraphicsSurface& g, ViewRecords& records, ViewArray curve_a, ViewArray axis_a, ViewArray curve_b,
               ViewArray axis_b, std::int16_t n, ProcessKind kind) {
    // No call reads past the arrays it was given, whatever count it is told.
    const std::size_t room = std::min({curve_a.capacity(), axis_a.capacity(), curve_b.capacity(),
                                       axis_b.capacity(), max_points});
    const auto points = static_cast<std::int16_t>(std::clamp<int>(n, 0, static_cast<int>(room)));
    const ViewCurves curves{curve_a, axis_a, curve_b, axis_b, points};

    preset_steps(records.frame.steps, records.ranges, kind);
    records.history_buffer.curve_pass = 0;

    switch (records.pages.view_mode) {
        case ViewMode::curve: draw_curve_view(g, records, curves, kind); break;
        case ViewMode::main_in_place: redraw_main_view(g, records, curves, kind); break;
        case ViewMode::history: draw_history_view(g, records, curves, kind); break;
        case ViewMode::main: draw_main_view(g, records, curves, kind); break;
    }
}

namespace {

// Everything the loop of build_curve reads besides the arrays, read once:
// the points and history heights it stores are small integers, and such a
// store may alias any field, which would make the compiler read them again
// for every point. The arithmetic is the same either way.
struct CurveScale {
    int x_base;
    int y_base;
    int raise;     // pixels every y goes up (the processes with a potential)
    float from;    // the value at the axis's start
    float pixels;  // the axis's length in pixels
    float span;    // |max − min| of the axis
    bool shift;    // the density's zero on the energy line
};

}  // namespace

void build_curve(HistoryBuffer& history, const PixelOffsets& pixel_x, const PlotWindow& window,
                 const HistoryView& frames, ViewArray values, ViewArray abscissa, std::int16_t n,
                 CurvePoints& points, const PlotRanges& ranges, ProcessKind kind, std::int16_t level) {
    const bool turned = kind == ProcessKind::two_slits;  // turned by a quarter: the density runs to the right
    const int x_base = window.plot_left + 2;
    const int y_base = window.plot_bottom - 2;
    // On an energy axis reaching below zero, the density's zero sits on the
    // energy line rather than at the bottom of the axis.
    const CurveScale c{x_base,
                       y_base,
                       has_potential(kind) ? level : 0,
                       turned ? ranges.x_min : ranges.y_min,
                       static_cast<float>(turned ? window.plot_right - x_base : y_base - window.plot_top),
                       turned ? std::fabs(ranges.x_max - ranges.x_min) : std::fabs(ranges.y_max - ranges.y_min),
                       !turned && history.curve_pass != 0 && ranges.y_min < 0.0f};
    const bool store = history.curve_pass == 1 && frames.frame_count >= 1 &&
                       frames.frame_count <= static_cast<std::int16_t>(history_frames);
    HistoryCurve* stored = store ? &history.frames[static_cast<std::size_t>(frames.frame_count)] : nullptr;
    const auto count = static_cast<std::size_t>(std::clamp<int>(n, 0, static_cast<int>(max_points)));
    for (std::size_t i = 1; i <= count; ++i) {
        float h = 0.0f;
        if (turned) {
            h = (abscissa[i] - c.from) * c.pixels / c.span;
            points[i] = {to_int16(trunc(h) + c.x_base), to_int16(c.y_base - pixel_x[i])};
        } else {
            const float v = c.shift ? values[i] + c.from : values[i];
            h = (v - c.from) * c.pixels / c.span;
            points[i] = {to_int16(pixel_x[i] + c.x_base), to_int16(c.y_base - trunc(h) - c.raise)};
        }
        if (stored) {
            const int height = std::min(std::max<int>(trunc(h), 0), history_height_limit);
            (*stored)[i - 1] = static_cast<std::int8_t>(height - history_height_offset);
        }
    }
    history.curve_pass = 0;
}

}  // namespace ondulor
