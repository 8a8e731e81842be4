/*
 * Draws one curve as a framed graph on the active page, then flips the pages to show it complete.
 * The title, the pixel columns and the curve all use the plot rectangle as it stands after
 * draw_axes, so the axes come first. The window record is shared with the main view, so its plot
 * rectangle is saved on entry and put back at the end.
 */
#include "views/curve_view.h"

#include <cmath>

#include "views/view_numbers.h"

namespace ondulor {

namespace {

using view_numbers::nearest;
using view_numbers::to_int16;

constexpr std::int16_t grid_lines = 0;
constexpr std::int16_t title_y = 20;

void unit_names(GraphicsSurface& g, const UnitLabelSpots& spots, std::string_view x_unit, std::string_view y_unit) {
    set_text_transparent(g, 1);
    text_at(g, spots.x_unit_x, spots.x_unit_y, x_unit);
    text_at(g, spots.y_unit_x, spots.y_unit_y, y_unit);
    set_text_transparent(g, 0);
}

// Centred over the plot, 8 pixels a character; a title wider than the plot
// starts left of it.
void title(GraphicsSurface& g, const PlotWindow& w, std::string_view text) {
    set_color(g, 14);
    const int width = 8 * static_cast<int>(text.size());
    // The 58 characters of time_plot_title take 464 pixels: in a plot from 50 to 530 they start at
    // 16 / 2 + 50 = 58.
    text_at(g, (w.plot_right - w.plot_left - width) / 2 + w.plot_left, title_y, text);
}

}  // namespace

// Any other process kind gets the axes and the curve, but no units or title.
void draw_curve_view(GraphicsSurface& g, ViewRecords& r, const ViewCurves& c, ProcessKind kind) {
    PlotWindow& w = r.frame.window;
    const PlotRectangle main{w.plot_left, w.plot_top, w.plot_right, w.plot_bottom};
    w.outer_left = 40;
    w.outer_right = 540;
    w.outer_top = 40;
    w.outer_bottom = 300;

    set_active_page(g, r.pages.active_page);
    set_color(g, 0);
    rectangle(g, 0, 0, 540, 305, true);
    set_color(g, 15);
    // The ranges are the caller's own for this graph: the steps follow them.
    r.frame.steps.steps_preset = 0;
    const PlotRanges& p = r.ranges;
    draw_axes(g, r.frame, r.glyphs, p.x_max, p.x_min, p.y_max, p.y_min, grid_lines);

    if (kind == ProcessKind::bound_state_decay) {
        unit_names(g, r.frame.unit_spots, "NS", "RU");
        title(g, w, time_plot_title);
    } else if (kind == ProcessKind::resonance_tunnelling) {
        unit_names(g, r.frame.unit_spots, "1/cm", "RU");
        const int part = r.regions.spectrum_part;
        // A part outside the table leaves the graph untitled.
        if (part >= 0 && part < static_cast<int>(spectrum_titles.size()))
            title(g, w, spectrum_titles[static_cast<std::size_t>(part)]);
    }

    r.history_buffer.curve_pass = 0;
    r.view.level_px = 0;
    // Columns count from the plot's left edge and slots from 1. With a plot 402 pixels wide and a
    // range of 0 to 10, the value 2.5 lands at 2.5 * 400 / 10 = 100.
    for (std::size_t i = 1; i <= static_cast<std::size_t>(c.n); ++i)
        r.view.pixel_x[i] = nearest((c.axis_a[i] - p.x_min) * static_cast<float>(w.plot_right - w.plot_left - 2) /
                                    std::fabs(p.x_max - p.x_min));
    build_curve(r.history_buffer, r.view.pixel_x, w, r.history, c.curve_a, c.axis_a, c.n, r.view.curve_points,
                p, kind, r.view.level_px);
    set_color(g, 12);
    polyline(g, first_points(r.view.curve_points, c.n));

    r.pages.flip();
    set_visual_page(g, r.pages.visual_page);
    w.plot_left = main.plot_left;
    w.plot_top = main.plot_top;
    w.plot_right = main.plot_right;
    w.plot_bottom = main.plot_bottom;
}

}  // namespace ondulor
