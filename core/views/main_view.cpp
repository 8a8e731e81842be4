#include "views/main_view.h"

#include <cmath>
#include <string_view>

#include "views/view_numbers.h"

namespace ondulor {

namespace {

using view_numbers::nearest;
using view_numbers::to_int16;
using view_numbers::trunc;

// The area every picture of a run may use; the key line and the process
// title below it stay.
constexpr std::int16_t picture_right = 610;
constexpr std::int16_t picture_bottom = 307;

constexpr std::int16_t readout_y = 20;
constexpr std::int16_t readout_x = 10;
constexpr std::int16_t readout_value_length = 9;
constexpr std::int16_t readout_time_x = 50;
constexpr std::int16_t readout_second_x = 266;
constexpr std::int16_t readout_energy_x = 418;
constexpr std::int16_t extra_y = 44;
constexpr std::int16_t extra_value_x = 324;

constexpr std::int16_t marker_diameter = 6;
// The free particle's dot floats above the curve's base line instead of
// sitting on an energy line, which that process does not draw.
constexpr std::int16_t free_marker_rise = 8;
constexpr std::int16_t marker_rise = 2;

constexpr std::int16_t grid_lines = 0;  // graphs are never drawn with grid lines

std::string_view readout_template(std::int16_t mode) {
    switch (mode) {
        case 2: return readout_template_2;
        case 3: return readout_template_3;
        default: return readout_template_1;
    }
}

std::string_view readout_value(const ReadoutText& text) { return {text.data(), readout_value_length}; }

// The plot's inside, leaving the axis lines on its left and bottom.
void clear_plot_inside(GraphicsSurface& g, const PlotWindow& w) {
    set_color(g, 0);
    fill_box(g, w.plot_left + 2, w.plot_top, w.plot_right, w.plot_bottom - 2);
}

bool sits_on_energy_line(ProcessKind kind) {
    using enum ProcessKind;
    return kind == oscillator || kind == rectangular_potential || kind == constant_force || kind == step_potential;
}

void outer_window(PlotWindow& w, ProcessKind kind) {
    using enum ProcessKind;
    const bool lower_top = kind == two_slits || kind == rectangular_potential || kind == bound_state_decay ||
                           kind == resonance_tunnelling || kind == step_potential;
    w.outer_top = lower_top ? 60 : 40;
    w.outer_bottom = 300;
    w.outer_left = kind == ProcessKind::two_slits ? 200 : 5;
    w.outer_right = kind == ProcessKind::two_slits ? 500 : 505;
}

void waiting_screen(GraphicsSurface& g, std::int16_t page) {
    set_color(g, 0);
    set_active_page(g, page);
    fill_box(g, 0, 0, picture_right, picture_bottom);
    move_to(g, 200, 150);
    set_color(g, 9);
    draw_text(g, "WAIT PLEASE", 11);
    set_visual_page(g, page);
}

// The edges of the two slits in Å: openings of slit_width centred
// slit_distance apart about the middle of slit_extent.
std::array<float, 4> slit_edges(const DrawingHints& h) {
    const float e1 = (h.slit_extent - h.slit_distance - h.slit_width) / 2.0f;
    const float e2 = e1 + h.slit_width;
    return {e1, e2, h.slit_distance + e1, h.slit_distance + e2};
}

void slit_screen(GraphicsSurface& g, const ViewRecords& r) {
    const PlotWindow& w = r.frame.window;
    const PlotRanges& p = r.ranges;
    constexpr int screen_x = 50;
    std::array<int, 4> y{};
    const auto edges = slit_edges(r.hints);
    for (std::size_t k = 0; k < edges.size(); ++k)
        y[k] = trunc(static_cast<float>(w.plot_top) +
                     (edges[k] - p.y_min) * static_cast<float>(w.plot_bottom - w.plot_top) /
                         std::fabs(p.y_max - p.y_min) +
                     0.5f);
    set_color(g, 10);
    draw_line(g, screen_x, w.plot_top, screen_x, y[0]);
    draw_line(g, screen_x, y[1], screen_x, y[2]);
    draw_line(g, screen_x, y[3], screen_x, w.plot_bottom);
    for (const int yk : y) draw_line(g, screen_x - 5, yk, screen_x + 5, yk);
}

// The three values of the read-out line, in yellow, each on its cleared box.
void readout_values(GraphicsSurface& g, const ReadoutTexts& t) {
    set_color(g, 14);
    text_at(g, readout_time_x, readout_y, readout_value(t.readout_time), readout_value_length);
    text_at(g, readout_second_x, readout_y, readout_value(t.readout_second), readout_value_length);
    text_at(g, readout_energy_x, readout_y, readout_value(t.readout_energy), readout_value_length);
}

void extra_value(GraphicsSurface& g, const ReadoutTexts& t) {
    set_color(g, 14);
    text_at(g, extra_value_x, extra_y, readout_value(t.readout_extra), readout_value_length);
}

// Everything of the main view that stays from frame to frame.
void static_frame(GraphicsSurface& g, ViewRecords& r, ProcessKind kind) {
    set_color(g, 0);
    fill_box(g, 0, 0, picture_right, picture_bottom);
    set_color(g, 15);
    draw_axes(g, r.frame, r.glyphs, r.ranges.x_max, r.ranges.x_min, r.ranges.y_max, r.ranges.y_min, grid_lines);

    if (kind == ProcessKind::two_slits) slit_screen(g, r);

    set_color(g, 13);
    text_at(g, readout_x, readout_y, readout_template(r.readouts.readout_mode), 63);
    // The unit words again, now in yellow like the values.
    set_color(g, 14);
    text_at(g, 130, readout_y, "ns", 2);
    text_at(g, 346, readout_y, "A", 1);
    text_at(g, 498, readout_y, "eV", 2);
    readout_values(g, r.readouts);

    if (kind == ProcessKind::bound_state_decay) {
        set_color(g, 13);
        text_at(g, 180, extra_y, "Decay probability", 17);
        extra_value(g, r.readouts);
    }
    if (kind == ProcessKind::two_slits) {
        set_color(g, 11);
        draw_line(g, 14, 44, 54, 44);
        set_color(g, 13);
        text_at(g, 64, 36, "superposition of probability amplitudes", 39);
        set_color(g, 12);
        draw_line(g, 396, 44, 436, 44);
        set_color(g, 13);
        text_at(g, 446, 36, "sum of probabilities", 20);
    }

    const UnitLabelSpots& spots = r.frame.unit_spots;
    set_color(g, 7);
    set_text_transparent(g, 1);
    if (kind == ProcessKind::two_slits) {
        text_at(g, spots.x_unit_x, spots.x_unit_y, "RU", 2);
        text_at(g, spots.y_unit_x, spots.y_unit_y, " A", 2);
    } else {
        text_at(g, spots.x_unit_x, spots.x_unit_y, "A", 1);
        if (kind == ProcessKind::free_movement)
            text_at(g, spots.y_unit_x, spots.y_unit_y, "RU", 2);
        else
            text_at(g, spots.y_unit_x, spots.y_unit_y, "eV", 2);
    }
    set_text_transparent(g, 0);
}

// The potential's point list; a rectangular barrier or a step gets vertical
// sides: where the potential jumps between points i and i + 1, point i takes
// the x of point i + 1.
void build_potential(ViewRecords& r, const ViewCurves& c, ProcessKind kind) {
    r.history_buffer.curve_pass = 0;
    build_curve(r.history_buffer, r.view.pixel_x, r.frame.window, r.history, c.curve_b, c.axis_b, c.n,
                r.view.potential_points, r.ranges, kind, 0);
    if (kind != ProcessKind::rectangular_potential && kind != ProcessKind::step_potential) return;
    CurvePoints& p = r.view.potential_points;
    for (std::size_t i = 1; i + 1 <= static_cast<std::size_t>(c.n); ++i)
        if (p[i + 1].y != p[i].y) p[i].x = p[i + 1].x;
}

void energy_line_and_potential(GraphicsSurface& g, const ViewRecords& r, std::int16_t n) {
    const PlotWindow& w = r.frame.window;
    const int y = w.plot_bottom - r.view.level_px - 2;
    set_color(g, 9);
    draw_line(g, w.plot_left, y, w.plot_right, y);
    set_color(g, 13);
    polyline(g, first_points(r.view.potential_points, n));
}

void marker(GraphicsSurface& g, const ViewRecords& r, ProcessKind kind) {
    const PlotWindow& w = r.frame.window;
    int rise = 0;
    if (sits_on_energy_line(kind))
        rise = marker_rise;
    else if (kind == ProcessKind::free_movement)
        rise = free_marker_rise;
    else
        return;
    fill_circle(g, r.view.marker_x, to_int16(w.plot_bottom - r.view.level_px - rise), marker_diameter,
                r.view.marker_colours[1]);
}

void density_curve(GraphicsSurface& g, ViewRecords& r, const ViewCurves& c, ProcessKind kind,
                   std::int16_t pass) {
    set_color(g, 11);
    r.history_buffer.curve_pass = pass;
    build_curve(r.history_buffer, r.view.pixel_x, r.frame.window, r.history, c.curve_a, c.axis_a, c.n,
                r.view.curve_points, r.ranges, kind, r.view.level_px);
    polyline(g, first_points(r.view.curve_points, c.n));
}

// The second curve of process 2, the sum of the two probabilities.
void sum_curve(GraphicsSurface& g, ViewRecords& r, const ViewCurves& c, ProcessKind kind) {
    set_color(g, 12);
    build_curve(r.history_buffer, r.view.pixel_x, r.frame.window, r.history, c.curve_b, c.axis_b, c.n,
                r.view.curve_points, r.ranges, kind, r.view.level_px);
    polyline(g, first_points(r.view.curve_points, c.n));
}

}  // namespace

void place_points(ViewRecords& r, const ViewCurves& c, ProcessKind kind) {
    const PlotWindow& w = r.frame.window;
    const PlotRanges& p = r.ranges;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(c.n); ++i) {
        if (kind == ProcessKind::two_slits)
            r.view.pixel_x[i] = nearest((c.curve_a[i] - p.y_min) * static_cast<float>(w.plot_bottom - w.plot_top - 2) /
                                        std::fabs(p.y_max - p.y_min));
        else
            r.view.pixel_x[i] = nearest((c.axis_a[i] - p.x_min) * static_cast<float>(w.plot_right - w.plot_left - 2) /
                                        std::fabs(p.x_max - p.x_min));
    }
    r.view.level_px = has_potential(kind)
                          ? nearest((r.hints.energy_level - p.y_min) *
                                    static_cast<float>(w.plot_bottom - w.plot_top - 2) / std::fabs(p.y_max - p.y_min))
                          : std::int16_t{0};
}

void draw_main_view(GraphicsSurface& g, ViewRecords& r, const ViewCurves& c, ProcessKind kind) {
    PageState& pages = r.pages;
    PlotWindow& w = r.frame.window;

    if (pages.frame_build == 1) {
        pages.frame_build = 2;
        outer_window(w, kind);
        const std::int16_t p = pages.active_page;
        const std::int16_t other = pages.other_page();
        waiting_screen(g, p);
        waiting_screen(g, other);
        // Page p is drawn while the other page is shown, then the other way round.
        set_active_page(g, p);
        static_frame(g, r, kind);
        set_visual_page(g, p);
        set_active_page(g, other);
        static_frame(g, r, kind);

        place_points(r, c, kind);
        if (has_potential(kind)) build_potential(r, c, kind);
    }

    // Show the page finished by the previous call, draw this frame on the
    // other. The page record's visual page is the pause's to set: it shows
    // the frame drawn here.
    set_active_page(g, pages.active_page);
    pages.active_page = pages.other_page();
    set_visual_page(g, pages.active_page);

    clear_plot_inside(g, w);
    readout_values(g, r.readouts);
    if (kind == ProcessKind::bound_state_decay) extra_value(g, r.readouts);

    if (has_potential(kind)) {
        energy_line_and_potential(g, r, c.n);
        // Curves that overshoot the top leave no trail in the row above the plot.
        set_color(g, 0);
        draw_line(g, w.plot_left + 1, w.plot_top - 1, w.plot_right, w.plot_top - 1);
    }
    density_curve(g, r, c, kind, 1);
    if (kind == ProcessKind::two_slits) sum_curve(g, r, c, kind);

    r.view.marker_x = trunc(static_cast<float>(w.plot_left) +
                            (r.particle_x - r.ranges.x_min) * static_cast<float>(w.plot_right - w.plot_left - 2) /
                                std::fabs(r.ranges.x_max - r.ranges.x_min) +
                            2.5f);
    marker(g, r, kind);
}

void redraw_main_view(GraphicsSurface& g, ViewRecords& r, const ViewCurves& c, ProcessKind kind) {
    set_active_page(g, r.pages.visual_page);
    set_color(g, 0);
    // The curve views of these processes overwrite the positions.
    if (kind == ProcessKind::bound_state_decay || kind == ProcessKind::resonance_tunnelling) place_points(r, c, kind);
    clear_plot_inside(g, r.frame.window);
    if (kind == ProcessKind::two_slits) sum_curve(g, r, c, kind);
    if (has_potential(kind)) energy_line_and_potential(g, r, c.n);
    marker(g, r, kind);
    density_curve(g, r, c, kind, 2);
}

}  // namespace ondulor
