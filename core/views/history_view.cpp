#include "views/history_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "numerics/units.h"
#include "views/view_numbers.h"

namespace ondulor {

namespace {

using view_numbers::nearest;
using view_numbers::to_int16;
using view_numbers::trunc;

constexpr std::int16_t grid_lines = 0;

// Beyond this angle the tangent runs away: the curves are stacked straight up.
constexpr float steepest_angle = 1.54f;
// The stride grows by one for every further 50 frames, so that at most 50
// curves are drawn however long the run.
constexpr int frames_per_stride = 50;
// The zoom brings the tallest curve to this many pixels under the top.
constexpr int zoom_headroom = 10;
// While the zoom scans the curves, "WAIT PLEASE" blinks this many times
// more seldom than while they are drawn.
constexpr int scan_blink_factor = 30;

constexpr int history_top = 20;
constexpr int history_right = 610;
constexpr int history_bottom = 300;
// The frame clears the whole picture area of a run, as the main view does:
// the labels of the view shown before (a unit under a negative range, the
// time plot's x factor) reach below the history graph's own bottom.
constexpr int picture_bottom = 307;

// A column outside the horizon is never visible: nothing is drawn there.
constexpr std::int16_t hidden_height = std::numeric_limits<std::int16_t>::max();

bool in_horizon(int x) { return x >= 1 && x <= static_cast<int>(horizon_columns); }

std::int16_t height_at(const Horizon& horizon, int x) {
    return in_horizon(x) ? horizon[static_cast<std::size_t>(x)] : hidden_height;
}

void glyph(GraphicsSurface& g, DigitGlyphs& glyphs, char ch, int x, int y) {
    draw_glyph(g, glyphs, ch, to_int16(x), to_int16(y));
}

// "WAIT PLEASE" on the page being shown, on and off by turns.
void blink(GraphicsSurface& g, PageState& pages, ViewState& view) {
    set_active_page(g, pages.other_page());
    view.blink_state = static_cast<std::int16_t>(1 - view.blink_state);
    if (view.blink_state == 1) {
        move_to(g, 280, 150);
        set_color(g, 12);
        draw_text(g, "WAIT PLEASE", 11);
    } else {
        set_color(g, 0);
        fill_box(g, 280, 150, 370, 164);
    }
}

// The graph's frame: the x axis twice as long as the position range, since
// each curve takes only the left half of the width and the shifts the other.
void history_frame(GraphicsSurface& g, ViewRecords& r, const ViewCurves& c, ProcessKind kind) {
    PageState& pages = r.pages;
    PlotWindow& w = r.frame.window;
    if (pages.history_pass == 1) {
        r.view.saved_plot = {w.plot_left, w.plot_top, w.plot_right, w.plot_bottom};
        r.view.points_per_256 = static_cast<std::int16_t>(256 / std::max<int>(c.n, 1));
    }
    w.outer_left = 5;
    w.outer_top = history_top;
    w.outer_right = history_right;
    w.outer_bottom = history_bottom;
    fill_box(g, 0, 0, history_right, picture_bottom);
    set_color(g, 15);
    const PlotRanges& p = r.ranges;
    AxisSteps& steps = r.frame.steps;
    if (kind != ProcessKind::two_slits) {
        if (2.0f * p.x_max >= 100.0f) steps.x_step = 0.1f;
        draw_axes(g, r.frame, r.glyphs, 2.0f * p.x_max, p.x_min, p.y_max, p.y_min, grid_lines);
    } else {
        // Position runs to the right here, unlike in the main view.
        steps.x_step = 5.0f;
        steps.y_step = 0.2f;
        draw_axes(g, r.frame, r.glyphs, 2.0f * p.y_max, p.y_min, p.x_max, p.x_min, grid_lines);
    }
    set_color(g, 7);
    set_text_transparent(g, 1);
    const UnitLabelSpots& spots = r.frame.unit_spots;
    text_at(g, spots.x_unit_x, spots.x_unit_y, "A");
    text_at(g, spots.y_unit_x, spots.y_unit_y, "RU");
    pages.history_pass = static_cast<std::int16_t>(pages.history_pass + 1);
}

// The geometry of one drawing of the stack, in pixels.
struct Stack {
    int width = 0;   // W
    int height = 0;  // H
    int stride = 1;  // S, frames from one drawn curve to the next
    int curves = 0;  // K
    int dx = 0;      // shift from one curve to the next
    int dy = 0;
    float vscale = 1.0f;  // main-view pixels to history pixels
};

Stack stack_geometry(const ViewRecords& r, ProcessKind kind) {
    const PlotWindow& w = r.frame.window;
    const PlotRectangle& main = r.view.saved_plot;
    Stack s;
    s.width = w.plot_right - w.plot_left;
    s.height = w.plot_bottom - w.plot_top;
    const float height = static_cast<float>(s.height);
    // The stored heights are main-view pixels above the base line of the
    // density (process 2: to the right of the plot's left edge).
    const float kscale = kind == ProcessKind::two_slits ? height / static_cast<float>(main.plot_right - main.plot_left)
                                   : height / static_cast<float>(main.plot_bottom - main.plot_top - r.view.level_px);
    const float theta = r.history.view_angle;
    int depth = 0;  // D
    if (theta < steepest_angle) {
        depth = nearest(height * std::tan(theta));
    } else {
        depth = s.height;
        s.width = 0;
    }
    const int frames = std::min<int>(r.history.frame_count, static_cast<int>(history_frames));
    const int m = std::max(frames - 1, 1);
    s.stride = m / frames_per_stride + 1;
    s.curves = (m - 1) / s.stride;
    s.dx = trunc(static_cast<float>(s.width) / static_cast<float>(m) / 2.0f * static_cast<float>(s.stride));
    s.dy = nearest(static_cast<float>(depth) / static_cast<float>(m) * static_cast<float>(s.stride) * height /
                   static_cast<float>(depth + s.height));
    s.vscale = static_cast<float>(s.height - s.dy * s.curves) / height * kscale;
    return s;
}

// The scale that brings the tallest curve to 10 pixels under the top of the
// graph. A curve of zero height has no peak to fit and is passed over; when
// no curve has one, the scale stays as it was.
void fit_zoom(GraphicsSurface& g, ViewRecords& r, const ViewCurves& c, Stack& s) {
    const int blink_every = scan_blink_factor * r.view.points_per_256;
    bool fitted = false;
    float smallest = 0.0f;
    for (int curve = 1; curve <= s.curves; ++curve) {
        const HistoryCurve& bytes = r.history_buffer.frames[static_cast<std::size_t>((curve - 1) * s.stride + 1)];
        int peak = 0;
        for (int i = 0; i < c.n; ++i)
            peak = std::max(peak, bytes[static_cast<std::size_t>(i)] + history_height_offset);
        if (peak > 0) {
            const float fit =
                static_cast<float>(s.height - (curve - 1) * s.dy - zoom_headroom) / static_cast<float>(peak);
            smallest = fitted ? std::min(smallest, fit) : fit;
            fitted = true;
        }
        if (blink_every > 0 && curve % blink_every == 0) blink(g, r.pages, r.view);
    }
    if (fitted) s.vscale = smallest;
}

// One curve against the horizon: drawn where it is above everything drawn
// before it in its column, left out where it is below.
void draw_curve(GraphicsSurface& g, ViewRecords& r, const ViewCurves& c, const Stack& s, int curve) {
    const PlotWindow& w = r.frame.window;
    Horizon& horizon = r.view.horizon;
    const HistoryCurve& bytes = r.history_buffer.frames[static_cast<std::size_t>((curve - 1) * s.stride + 1)];
    const int offx = (curve - 1) * s.dx;
    const int offy = (curve - 1) * s.dy;
    const auto screen_x = [&](int x) { return to_int16(w.plot_left + x + 2); };
    const auto screen_y = [&](int y) { return to_int16(w.plot_bottom - y - 2); };

    bool visible = false;
    CurvePoint previous;
    for (int i = 1; i <= c.n; ++i) {
        const int x = r.view.pixel_x[static_cast<std::size_t>(i)] + offx + 1;
        const int y = nearest(static_cast<float>(bytes[static_cast<std::size_t>(i - 1)] + history_height_offset) *
                              s.vscale) +
                      offy;
        const CurvePoint point{to_int16(x), to_int16(y)};
        if (i == 1) {
            move_to(g, screen_x(x), screen_y(y));
            // A curve that starts exactly on the horizon starts hidden.
            visible = height_at(horizon, x) < y;
        } else if (height_at(horizon, x) <= y) {
            if (visible) {
                walk_horizon(previous, point, horizon, HorizonWalk::visible);
            } else {
                const CurvePoint out = walk_horizon(previous, point, horizon, HorizonWalk::comes_out);
                move_to(g, screen_x(out.x), screen_y(out.y));
            }
            line_to(g, screen_x(x), screen_y(y));
            visible = true;
        } else {
            if (visible) {
                const CurvePoint behind = walk_horizon(previous, point, horizon, HorizonWalk::goes_behind);
                line_to(g, screen_x(behind.x), screen_y(behind.y));
            }
            move_to(g, screen_x(x), screen_y(y));
            visible = false;
        }
        previous = point;
    }
}

}  // namespace

std::int16_t sign_of(int v) { return static_cast<std::int16_t>((v > 0) - (v < 0)); }

CurvePoint walk_horizon(CurvePoint from, CurvePoint to, Horizon& horizon, HorizonWalk mode) {
    int cx = from.x;
    int cy = from.y;
    int ax = std::abs(to.x - from.x);
    int ay = std::abs(to.y - from.y);
    const int sx = sign_of(to.x - from.x);
    const int sy = sign_of(to.y - from.y);
    CurvePoint crossing = mode == HorizonWalk::goes_behind ? from : to;
    const bool steep = ay > ax;
    if (steep) std::swap(ax, ay);  // ax is now the longer extent
    int err = 2 * ay - ax;
    // The column's height before this walk raised it.
    int old = height_at(horizon, cx);
    for (int step = 0; step < ax; ++step) {
        if (height_at(horizon, cx) < cy) {
            horizon[static_cast<std::size_t>(cx)] = static_cast<std::int16_t>(cy);
        } else if (mode == HorizonWalk::comes_out) {
            crossing = {to_int16(cx), to_int16(cy)};
        }
        if (mode == HorizonWalk::goes_behind && old < cy) crossing = {to_int16(cx), to_int16(cy)};
        while (err >= 0) {
            if (steep) {
                cx += sx;
                old = height_at(horizon, cx);
            } else {
                cy += sy;
            }
            err -= 2 * ax;
        }
        if (steep) {
            cy += sy;
        } else {
            cx += sx;
            old = height_at(horizon, cx);
        }
        err += 2 * ay;
    }
    return crossing;
}

void draw_time_axis(GraphicsSurface& g, GraphFrame& frame, DigitGlyphs& glyphs, std::int16_t x0, std::int16_t y0,
                    std::int16_t dx, std::int16_t dy, std::int16_t frames, double frame_ns) {
    if (dy == 0) return;
    frame.metrics = GlyphMetrics{6, 8};
    const PlotWindow& w = frame.window;

    // The span is far below 1 ns: it is written as a mantissa of at least 1
    // times 10^−k ns.
    const double span_ns = static_cast<double>(frames) * frame_ns;
    int k = 0;
    float mant = 0.0f;
    double scaled = span_ns;
    for (int power = 1; power <= 99; ++power) {
        scaled *= 10.0;
        if (scaled >= 1.0) {
            k = power;
            mant = static_cast<float>(scaled);
            break;
        }
    }

    draw_line(g, x0, y0, x0 + dx, y0 - dy);
    if (k == 0) return;  // a run without duration has no time to mark

    const float length = static_cast<float>(std::max(dx, dy));
    if (length > 0.0f) {
        // Ticks at least 26 pixels apart along the longer extent (21 when the
        // axis is steep); the step grows by 2, 3, 4, … until they are.
        const int crowded = dx >= dy ? 25 : 20;
        float u = mant / 10.0f;
        for (int factor = 2; trunc(length / mant * u) <= crowded; ++factor) u *= static_cast<float>(factor);

        // The axis end carries the power label, not a tick: a tick value that
        // falls short of mant only by rounding (5 · mant/5) is the end.
        const float end = mant - u * 1e-3f;
        for (int j = 1;; ++j) {
            const float t = static_cast<float>(j) * u;
            if (!(t < end)) break;
            const int tx = trunc(static_cast<float>(x0) + static_cast<float>(dx) / mant * t);
            const int ty = trunc(static_cast<float>(y0) - static_cast<float>(dy) / mant * t);
            if (tx >= w.outer_right - 5 || ty <= w.outer_top) break;
            draw_line(g, tx, ty, tx + 4, ty);
            if (tx + 49 < w.outer_right)
                draw_number(g, frame.metrics, glyphs, t, 2, 2, to_int16(tx + 23), to_int16(ty + 3), 1.0f);
        }
    }

    // The unit: 10, a raised minus and the power's digits, then "ns".
    const int lx = dx == 0 ? x0 : x0 + dx - 52;
    const int ly = y0 - dy - 6;
    glyph(g, glyphs, '1', lx, ly);
    glyph(g, glyphs, '0', lx + 6, ly);
    draw_line(g, lx + 12, ly, lx + 15, ly);
    int digit_x = lx + 17;
    if (k >= 10) {
        glyph(g, glyphs, static_cast<char>('0' + k / 10), digit_x, ly - 3);
        digit_x += 6;
    }
    glyph(g, glyphs, static_cast<char>('0' + k % 10), digit_x, ly - 3);
    set_color(g, 7);
    text_at(g, digit_x + 8, ly - 4, "ns");
}

void draw_history_view(GraphicsSurface& g, ViewRecords& r, const ViewCurves& c, ProcessKind kind) {
    PageState& pages = r.pages;
    const PlotWindow& w = r.frame.window;
    set_active_page(g, pages.active_page);
    set_color(g, 0);
    if (pages.history_pass == 1 || pages.history_pass == 2) {
        history_frame(g, r, c, kind);
    } else {
        set_color(g, 0);
        fill_box(g, w.plot_left + 2, w.plot_top, history_right, w.plot_bottom - 2);
    }

    Stack s = stack_geometry(r, kind);
    r.view.horizon.fill(0);

    const PlotRanges& p = r.ranges;
    const float span = static_cast<float>(w.plot_right - w.plot_left - 2);
    for (std::size_t i = 1; i <= static_cast<std::size_t>(c.n); ++i) {
        if (kind == ProcessKind::two_slits)
            r.view.pixel_x[i] = nearest((c.curve_a[i] - p.y_min) * span / std::fabs(p.y_max - p.y_min) / 2.0f);
        else
            r.view.pixel_x[i] = nearest((c.axis_a[i] - p.x_min) * span / std::fabs(p.x_max - p.x_min) / 2.0f);
    }

    set_text_transparent(g, 1);
    if (r.history.history_zoom == 1) {
        fit_zoom(g, r, c, s);
        set_text_transparent(g, 0);
    }

    r.view.blink_state = 0;
    set_text_transparent(g, 1);
    const int blink_every = std::max<int>(r.view.points_per_256, 1);
    for (int curve = 1; curve <= s.curves; ++curve) {
        if (curve % blink_every == 0) blink(g, pages, r.view);
        set_active_page(g, pages.active_page);
        set_color(g, 2);
        draw_curve(g, r, c, s, curve);
    }

    // The time axis starts at the foot of the first curve's right end. It
    // spans the run's own frames of dt each: the two-slit process steps
    // twice as far per frame as the others.
    const int x0 = (w.plot_right - w.plot_left - 2) / 2 + w.plot_left + 3;
    const int y0 = w.plot_bottom - 2;
    set_color(g, 15);
    draw_time_axis(g, r.frame, r.glyphs, to_int16(x0), to_int16(y0), to_int16(s.dx * s.curves),
                   to_int16(s.dy * s.curves), to_int16(s.curves * s.stride + 1), r.dt * time_unit_ns);

    set_color(g, 0);
    fill_box(g, 280, 0, 370, 14);
    pages.flip();
    set_visual_page(g, pages.visual_page);
    set_text_transparent(g, 0);
}

}  // namespace ondulor
