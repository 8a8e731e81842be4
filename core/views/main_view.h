#pragma once
// The main view: the density curve over the position axis, for most
// processes on the potential and resting on the energy line, the classical
// particle as a dot, the read-out line and the legends. Each call shows the
// page drawn by the previous one and draws the new frame on the other page;
// the static frame is built on both pages when frame_build is 1.
#include <cstdint>

#include "views/view.h"

namespace ondulor {

// The arrays and the point count of one draw_view call.
struct ViewCurves {
    ViewArray curve_a;
    ViewArray axis_a;
    ViewArray curve_b;
    ViewArray axis_b;
    std::int16_t n = 0;
};

// The read-out line of each readout_mode (1, 2, 3), 63 characters; values
// go into the blank fields at characters 5–13, 32–40 and 51–59.
inline constexpr std::string_view readout_template_1 =
    "Time           ns Current width           A Energy           eV";
inline constexpr std::string_view readout_template_2 =
    "Time           ns Initial width           A Energy           eV";
inline constexpr std::string_view readout_template_3 =
    "Time           ns   Distance              A Energy           eV";

// view_mode 1: one frame of the main view.
void draw_main_view(GraphicsSurface& g, ViewRecords& records, const ViewCurves& curves, ProcessKind kind);

// view_mode 0: the plot's inside redrawn on the page being shown, after the
// density was rescaled while the run is paused; the read-out line stays.
void redraw_main_view(GraphicsSurface& g, ViewRecords& records, const ViewCurves& curves, ProcessKind kind);

// pixel_x of points 1 … n along the position axis of the plot rectangle
// (process 2: up the vertical axis), and level_px, the energy line's height.
void place_points(ViewRecords& records, const ViewCurves& curves, ProcessKind kind);

}  // namespace ondulor
