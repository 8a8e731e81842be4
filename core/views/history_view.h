#pragma once
// The history view ("total"): up to 50 of the density curves stored frame
// by frame, drawn one behind the other along an oblique time axis, each
// later curve shifted up and to the right, with what lies behind earlier
// curves left out (a floating horizon). "WAIT PLEASE" blinks on the page
// being shown while the picture is built on the other.
#include <cstdint>

#include "views/main_view.h"

namespace ondulor {

// view_mode 2. The first two calls (history_pass 1 and 2) draw the whole
// graph, one on each page; later calls redraw only its inside.
void draw_history_view(GraphicsSurface& g, ViewRecords& records, const ViewCurves& curves, ProcessKind kind);

// −1, 0 or +1.
std::int16_t sign_of(int v);

// How a segment stands to the horizon: both ends visible (0), coming out
// from behind it (−1), going behind it (+1).
enum class HorizonWalk : std::int16_t { goes_behind = 1, visible = 0, comes_out = -1 };

struct CurvePoint {
    std::int16_t x = 0;  // pixel column of the drawing, 1 … 600
    std::int16_t y = 0;  // height above the base line
};

// Walks the segment from `from` to `to` pixel by pixel (the end point is
// left to the next segment), raising the horizon where the segment is above
// it. Returns where it crosses the horizon: coming out, the last point still
// hidden; going behind, the last point above the horizon as it was before
// the walk. Columns outside the horizon are taken as hidden and not raised.
CurvePoint walk_horizon(CurvePoint from, CurvePoint to, Horizon& horizon, HorizonWalk mode);

// The oblique time axis from (x0, y0) to (x0 + dx, y0 − dy), ticked and
// labelled for a span of `frames` frames of frame_ns nanoseconds each, in
// units of a power of ten of ns. Nothing is drawn when dy is 0.
void draw_time_axis(GraphicsSurface& g, GraphFrame& frame, DigitGlyphs& glyphs, std::int16_t x0, std::int16_t y0,
                    std::int16_t dx, std::int16_t dy, std::int16_t frames, double frame_ns);

}  // namespace ondulor
