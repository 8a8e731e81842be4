#pragma once
// The storage the view routine keeps for the whole program run: the point
// lists of the curves, the pixel offsets along the position axis, the
// hidden-line horizon of the history view, and the history of density
// curves that the main view stores frame by frame.
#include <array>
#include <cstddef>
#include <cstdint>

#include "numerics/grid_arrays.h"
#include "numerics/one_based.h"
#include "shell/graphics.h"
#include "views/view_records.h"

namespace ondulor {

// Heights are stored as min(h, 252) − 127, so 0 … 252 fit a signed byte.
inline constexpr int history_height_limit = 252;
inline constexpr int history_height_offset = 127;

inline constexpr std::size_t curve_point_capacity = 300;
inline constexpr std::size_t pixel_offset_capacity = 304;
inline constexpr std::size_t horizon_columns = 600;

// Byte i − 1 of frame f: the height in main-view pixels of point i of the
// density curve drawn in main-view frame f, as min(h, 252) − 127.
using HistoryCurve = std::array<std::int8_t, max_points>;

struct HistoryBuffer {
    OneBased<HistoryCurve, history_frames> frames{};
    // What the next build_curve builds: 0 a plain curve, 1 the density of a
    // main-view frame (stored here), 2 the density redrawn in place (not
    // stored). build_curve clears it.
    std::int16_t curve_pass = 0;
};

using CurvePoints = OneBased<ScreenPoint, curve_point_capacity>;
using PixelOffsets = OneBased<std::int16_t, pixel_offset_capacity>;
using Horizon = OneBased<std::int16_t, horizon_columns>;

// The four sides of a plot rectangle, as the history view keeps the main
// view's between its calls.
struct PlotRectangle {
    std::int16_t plot_left = 0;
    std::int16_t plot_top = 0;
    std::int16_t plot_right = 0;
    std::int16_t plot_bottom = 0;
};

struct ViewState {
    CurvePoints curve_points{};      // the density (or the curve view's curve)
    CurvePoints potential_points{};  // the potential, built at a frame build
    Horizon horizon{};               // history view: highest height drawn per column
    // The first is the colour of the particle marker.
    OneBased<std::int16_t, 3> marker_colours = [] {
        OneBased<std::int16_t, 3> colours{};
        colours.fill(12);
        return colours;
    }();
    // Offset in pixels of each point along the position axis from the plot's
    // left edge (process 2: from its bottom edge).
    PixelOffsets pixel_x{};
    // Height in pixels of the energy line above the plot's base line.
    std::int16_t level_px = 0;
    // The particle marker's x in the last main-view frame, for the redraw in place.
    std::int16_t marker_x = 0;
    // The main view's plot rectangle, saved by the history view at its first pass.
    PlotRectangle saved_plot{};
    // 256 div n of the history view's curves; sets how often "WAIT PLEASE" blinks.
    std::int16_t points_per_256 = 1;
    // 1 while "WAIT PLEASE" is shown during a history drawing.
    std::int16_t blink_state = 0;
};

}  // namespace ondulor
