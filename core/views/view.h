#pragma once
// The view routine: every picture of a run is drawn by draw_view, which
// looks at view_mode and draws the main view, the main view redrawn in
// place on the page being shown, the history view or a curve view (the time
// plot or the spectrum). build_curve turns an array of values
// into the point list of a curve for all of them.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

#include "numerics/display_arrays.h"
#include "numerics/grid_arrays.h"
#include "numerics/one_based.h"
#include "numerics/process_kind.h"
#include "shell/graphics.h"
#include "views/axes.h"
#include "views/view_records.h"
#include "views/view_state.h"

namespace ondulor {

// Some caller's single-precision array, read 1-based like the array it
// stands for: item i is point i.
class ViewArray {
public:
    template <std::size_t N>
    ViewArray(const OneBased<float, N>& values) : items_(values.data(), N) {}  // NOLINT: converts on purpose
    explicit ViewArray(std::span<const float> values) : items_(values) {}

    float operator[](std::size_t i) const {
        assert(i >= 1 && i <= items_.size());
        return items_[i - 1];
    }
    std::size_t capacity() const { return items_.size(); }

private:
    std::span<const float> items_;
};

// The records the view routine reads and writes.
struct ViewRecords {
    PageState& pages;
    PlotRanges ranges;  // a copy: a curve view draws within ranges of its own
    const DrawingHints& hints;
    const ReadoutTexts& readouts;
    const HistoryView& history;
    const RegionBounds& regions;  // spectrum_part titles the spectrum
    const double& dt;             // the run's frame time: the history view's time axis
    const float& particle_x;      // the classical particle, Å
    GraphFrame& frame;
    DigitGlyphs& glyphs;
    HistoryBuffer& history_buffer;
    ViewState& view;
};

// Draws what records.pages.view_mode asks for. n is the number of points of
// each array (at most 256); kind is the process (or the curve view's kind).
// For the main view of process 2 the arrays change roles: curve_a holds the
// positions, axis_a the density, curve_b the positions again and axis_b the
// sum of the probabilities.
void draw_view(GraphicsSurface& g, ViewRecords& records, ViewArray curve_a, ViewArray axis_a, ViewArray curve_b,
               ViewArray axis_b, std::int16_t n, ProcessKind kind);

// Fills points 1 … n with the screen points of values over abscissa inside
// the plot rectangle of `window`, taking the offsets along the position axis
// from pixel_x. For kinds from 3 on every y is raised by `level` pixels.
// When history.curve_pass is 1 the heights are stored as history frame
// frame_count; curve_pass is 0 again on return.
void build_curve(HistoryBuffer& history, const PixelOffsets& pixel_x, const PlotWindow& window,
                 const HistoryView& frames, ViewArray values, ViewArray abscissa, std::int16_t n,
                 CurvePoints& points, const PlotRanges& ranges, ProcessKind kind, std::int16_t level);

// The first n points of a point list, as polyline takes them.
inline std::span<const ScreenPoint> first_points(const CurvePoints& points, std::int16_t n) {
    const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
    return {points.data(), count < CurvePoints::capacity ? count : CurvePoints::capacity};
}

}  // namespace ondulor
