#include "views/axes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>

#include "views/format.h"

namespace ondulor {

namespace {

// Labels must start and end inside these; outside them the label is refused.
constexpr int lowest_label_y = 1;    // y ≤ 1 is refused
constexpr int highest_label_y = 392;  // y ≥ 392 is refused
constexpr int lowest_label_x = 1;
constexpr int highest_label_x = 630;

// Ticks are at least 41 pixels apart.
constexpr int widest_crowded_spacing = 40;

void refuse_label(GraphicsSurface& g, std::string_view message, std::int16_t coordinate) {
    // The messages are short constants; the line has room for any coordinate.
    std::array<char, 48> line{};
    std::size_t n = message.copy(line.data(), line.size() - 8);
    line[n++] = ' ';
    const auto end = std::to_chars(line.data() + n, line.data() + line.size(), coordinate).ptr;
    g.console.line(std::string_view(line.data(), static_cast<std::size_t>(end - line.data())));
}
void refuse_y(GraphicsSurface& g, std::int16_t y) { refuse_label(g, "CANNOT WRITE,CHANGE IY", y); }
void refuse_x(GraphicsSurface& g, std::int16_t x) { refuse_label(g, "CANNOT WRITE,CHANGE IX", x); }

std::int16_t to_int16(int value) {
    return static_cast<std::int16_t>(std::clamp<int>(value, INT16_MIN, INT16_MAX));
}

void glyph(GraphicsSurface& g, DigitGlyphs& glyphs, char ch, int x, int y) {
    draw_glyph(g, glyphs, ch, to_int16(x), to_int16(y));
}

// 10^k in single precision, as the axis arithmetic is; infinite beyond the
// float range, which only ever ends a search.
float power_of_ten(int k) {
    float p = 1.0f;
    for (int i = 0; i < k; ++i) p *= 10.0f;
    return p;
}

// One axis after its power-of-ten scaling.
struct ScaledAxis {
    float a = 0.0f;  // the scaled minimum
    float b = 0.0f;  // the scaled maximum
    int e = 0;       // the power of ten taken out
    int neg = 0;     // 1 for a negative power
    int two = 0;     // 1 for a power of two digits
};

ScaledAxis scale_axis(float minimum, float maximum) {
    ScaledAxis s{minimum, maximum};
    const float r = std::fabs(maximum) >= std::fabs(minimum) ? maximum : minimum;
    const float size = std::fabs(r);
    if (size >= 100.0f) {
        for (int k = 2; k <= 99; ++k)
            if (size / power_of_ten(k) < 10.0f) {
                s.e = k;
                break;
            }
    } else if (size < 1.0f) {
        for (int k = 1; k <= 99; ++k)
            if (size * power_of_ten(k) >= 1.0f) {
                s.e = -k;
                break;
            }
    }
    // A negative power multiplies by 10^|e|, exact for the powers that occur,
    // rather than dividing by an inexact 10^e: 0.0005 becomes 5, not 5.0000005.
    if (s.e > 0) {
        s.a /= power_of_ten(s.e);
        s.b /= power_of_ten(s.e);
    } else if (s.e < 0) {
        s.a *= power_of_ten(-s.e);
        s.b *= power_of_ten(-s.e);
    }
    s.neg = s.e < 0 ? 1 : 0;
    s.two = std::abs(s.e) >= 10 ? 1 : 0;
    return s;
}

struct TickStep {
    float step = 0.0f;  // axis units between major ticks
    int spacing = 0;    // pixels between major ticks, truncated
};

// The base step times the smallest m = 1, 2, … whose spacing exceeds 40
// pixels. None when no multiple can ever get there (a zero, negative or
// undefined step or range), where counting m would never end.
std::optional<TickStep> find_tick_step(float base, int pixels, const ScaledAxis& s) {
    const float pixels_per_unit = static_cast<float>(pixels) / (s.b - s.a);
    const double per_base_step = static_cast<double>(pixels_per_unit) * static_cast<double>(base);
    if (!(per_base_step > 0.0) || !std::isfinite(per_base_step)) return std::nullopt;
    // The spacing grows with m, so starting just below the smallest m that can
    // work finds the same m as counting from 1, in a few steps.
    const double below = std::floor(widest_crowded_spacing / per_base_step) - 1.0;
    if (below > 1e9) return std::nullopt;  // a step of under a billionth of a pixel
    for (long m = std::max(1L, static_cast<long>(below));; ++m) {
        const float step = base * static_cast<float>(m);
        // A spacing wider than any screen is as good as the widest int16.
        const int spacing = static_cast<int>(std::min(pixels_per_unit * step, 32767.0f));
        if (spacing > widest_crowded_spacing) return TickStep{step, spacing};
    }
}

// The tick values of an axis: upward from a when b > 0, else downward from b;
// `direction` is +1 or −1 and says where the minor tick of each lies.
struct TickRun {
    float start = 0.0f;
    float step = 0.0f;
    int direction = 1;
};

TickRun tick_run(const ScaledAxis& s, float step) {
    if (s.b > 0.0f) return {s.a, step, 1};
    return {s.b, -step, -1};
}

// Ticks are taken as start + i·step rather than summed: ten single-precision
// additions of 0.1 give 1.0000001, which would lose the last tick of 0 … 1.
// Even so a + 10·(b − a)/10 can come out a hair beyond b; a tick closer to
// the far end than a thousandth of a step (far under a pixel) is the tick at
// that end, drawn there with the end's own value.
template <typename Visit>
void for_each_tick(const ScaledAxis& s, const TickRun& run, Visit visit) {
    const float end = run.direction > 0 ? s.b : s.a;
    const float tolerance = std::fabs(run.step) * 1e-3f;
    for (int i = 0;; ++i) {
        float v = run.start + static_cast<float>(i) * run.step;
        if (std::fabs(v - end) <= tolerance) v = end;
        if (run.direction > 0 ? !(v <= s.b) : !(v >= s.a)) break;
        visit(v);
    }
}

long nearest(float v) { return std::lround(v); }

}  // namespace

void draw_number(GraphicsSurface& g, const GlyphMetrics& metrics, DigitGlyphs& glyphs, float value,
                 std::int16_t W, std::int16_t D, std::int16_t x, std::int16_t y, float align) {
    const int adv = metrics.glyph_advance;
    const int h = metrics.glyph_height;
    set_color(g, 15);  // the minus sign and the decimal point
    if (y <= lowest_label_y || y >= highest_label_y) return refuse_y(g, y);
    if (x <= lowest_label_x || x >= highest_label_x) return refuse_x(g, x);

    const bool negative = value < 0.0f;
    const float a = std::fabs(value);
    const int k = negative ? W - 1 : W;
    const int decimals = std::clamp<int>(D, 0, 9);
    if (align == 0.0f && negative) draw_line(g, x, y + h / 2, x + adv - 1, y + h / 2);

    std::array<char, 128> text{};
    const int length = format_fixed(a, k, decimals, text);
    // Rounding can carry into one more integer digit (999.996 with two
    // decimals is 1000.00); such a number does not fit its cells either.
    const bool fits = static_cast<double>(a) < std::pow(10.0, k) && length == k + 1 + decimals;
    if (!fits) {
        if (align == 0.0f)
            glyph(g, glyphs, 'E', x, y);
        else
            glyph(g, glyphs, 'E', x - adv, y - h);
        return;
    }

    int top = y;
    int bottom = y + h - 1;
    int gx = x + adv;
    if (align != 0.0f) {
        top = y - h;
        bottom = y;
        gx = x - adv * k;
        if (gx < lowest_label_x) return refuse_x(g, x);
        if (negative) {
            const int mx = gx - adv;
            if (mx < lowest_label_x) return refuse_x(g, x);
            draw_line(g, mx, top + h / 2, mx + adv - 1, top + h / 2);
        }
    }

    for (int j = 1; j <= k; ++j) {
        const int xj = gx + (j - 1) * adv;
        if (xj >= highest_label_x) return refuse_x(g, x);
        glyph(g, glyphs, text[static_cast<std::size_t>(j - 1)], xj, top);
    }
    const int xk = gx + (k - 1) * adv;
    draw_line(g, xk + adv + 1, bottom - 1, xk + adv + 1, bottom - 1);

    const std::size_t first_decimal = static_cast<std::size_t>(k) + 1;
    std::size_t kept = static_cast<std::size_t>(decimals);
    while (kept > 0 && text[first_decimal + kept - 1] == '0') --kept;
    const int xd = xk + adv + 3;
    if (xd >= highest_label_x) return refuse_x(g, x);
    if (kept == 0) return glyph(g, glyphs, '0', xd, top);
    for (std::size_t i = 0; i < kept; ++i) {
        const int cell = xd + static_cast<int>(i) * adv;
        if (cell >= highest_label_x) return refuse_x(g, x);
        glyph(g, glyphs, text[first_decimal + i], cell, top);
    }
}

namespace {

// What the parts of draw_axes share: both scaled axes, the room of their
// factor labels and the row of the x axis.
struct AxesLayout {
    ScaledAxis sx;
    ScaledAxis sy;
    int xw = 0;  // room for the x factor at the right end of the x axis
    int yw = 0;  // room for the y factor left of the y axis's top
    int axis_y = 0;
};

// The plot rectangle inside the outer window, and the two axis lines. The x
// axis sits on the plot's bottom only when the y range starts at 0.
AxesLayout frame_plot(GraphicsSurface& g, PlotWindow& w, float x_max, float x_min, float y_max, float y_min) {
    AxesLayout a{scale_axis(x_min, x_max), scale_axis(y_min, y_max)};
    a.xw = 18 + (a.sx.e != 0 ? 22 + 6 * (a.sx.neg + a.sx.two) : 0);
    a.yw = a.sy.e != 0 ? 18 + 6 * (a.sy.neg + a.sy.two) : 0;
    w.plot_left = to_int16(std::max(w.outer_left + a.yw + 18, w.outer_left + 37));
    w.plot_top = to_int16(w.outer_top + 10);
    w.plot_right = to_int16(w.outer_right - 10);
    w.plot_bottom = to_int16(w.outer_bottom - 18);
    a.axis_y = w.plot_bottom + (y_min == 0.0f ? 0 : 5);
    draw_line(g, w.plot_left, a.axis_y, w.outer_right, a.axis_y);
    draw_line(g, w.plot_left, w.outer_top, w.plot_left, a.axis_y);
    return a;
}

// Major and minor ticks, grid lines and labels of the x axis; returns whether
// 0 was labelled.
bool draw_x_ticks(GraphicsSurface& g, GraphFrame& frame, DigitGlyphs& glyphs, const AxesLayout& a, float base,
                  std::int16_t grid) {
    const PlotWindow& w = frame.window;
    const int width = w.plot_right - w.plot_left;
    const auto xs = find_tick_step(base, width, a.sx);
    if (!xs) return false;
    bool zero_labelled = false;
    const int hx = xs->spacing / 2;
    const TickRun run = tick_run(a.sx, xs->step);
    for_each_tick(a.sx, run, [&](float v) {
        const long px = nearest(static_cast<float>(w.plot_left) +
                                (v - a.sx.a) * static_cast<float>(width) / (a.sx.b - a.sx.a));
        if (px < w.plot_left || px > w.outer_right) return;
        const int tx = static_cast<int>(px);
        draw_line(g, tx, a.axis_y - 1, tx, a.axis_y - 3);
        if (grid == 1) draw_line(g, tx, w.outer_top, tx, a.axis_y);
        const int q = tx + run.direction * hx;
        if (q >= w.plot_left && q <= w.outer_right) draw_line(g, q, a.axis_y - 1, q, a.axis_y - 2);
        if (tx <= w.outer_right - a.xw - 14) {
            draw_number(g, frame.metrics, glyphs, v, 3, 2, to_int16(tx), to_int16(a.axis_y + 11), 1.0f);
            if (v == 0.0f) zero_labelled = true;
        }
    });
    return zero_labelled;
}

// The same for the y axis. The origin of a graph starting at 0 is labelled
// once, on the x axis.
void draw_y_ticks(GraphicsSurface& g, GraphFrame& frame, DigitGlyphs& glyphs, const AxesLayout& a, float base,
                  std::int16_t grid, bool origin_labelled) {
    const PlotWindow& w = frame.window;
    const int height = w.plot_bottom - w.plot_top;
    const auto ys = find_tick_step(base, height, a.sy);
    if (!ys) return;
    const int hy = ys->spacing / 2;
    const TickRun run = tick_run(a.sy, ys->step);
    for_each_tick(a.sy, run, [&](float v) {
        const long py = nearest(static_cast<float>(w.plot_bottom) -
                                (v - a.sy.a) * static_cast<float>(height) / (a.sy.b - a.sy.a));
        if (py < w.outer_top || py > a.axis_y) return;
        const int ty = static_cast<int>(py);
        draw_line(g, w.plot_left + 3, ty, w.plot_left + 1, ty);
        if (grid == 1) draw_line(g, w.plot_left, ty, w.outer_right, ty);
        // Upward the minor tick lies half a step above, downward below.
        const int q = ty - run.direction * hy;
        if (q >= w.outer_top && q <= a.axis_y) draw_line(g, w.plot_left + 1, q, w.plot_left + 2, q);
        if (ty >= w.outer_top + 19 && !(v == 0.0f && origin_labelled))
            draw_number(g, frame.metrics, glyphs, v, 3, 2, to_int16(w.plot_left - 14), to_int16(ty + 5), 1.0f);
    });
}

// The y factor "10^e" left of the y axis's top; the y unit follows it.
void draw_y_factor(GraphicsSurface& g, GraphFrame& frame, DigitGlyphs& glyphs, const AxesLayout& a) {
    const PlotWindow& w = frame.window;
    UnitLabelSpots& spots = frame.unit_spots;
    spots.y_unit_x = to_int16(w.plot_left - 17);
    spots.y_unit_y = to_int16(w.outer_top + 4);
    if (a.sy.e == 0) return;
    const int x0 = w.plot_left - 18 - a.yw;
    const int y0 = w.outer_top + 8;
    glyph(g, glyphs, '1', x0, y0);
    glyph(g, glyphs, '0', x0 + 6, y0);
    int dx = x0 + 12;
    if (a.sy.neg) {
        draw_line(g, x0 + 12, y0, x0 + 17, y0);
        dx = x0 + 18;
    }
    const int power = std::abs(a.sy.e);
    if (a.sy.two) {
        glyph(g, glyphs, static_cast<char>('0' + power / 10), dx, y0 - 3);
        dx += 6;
    }
    glyph(g, glyphs, static_cast<char>('0' + power % 10), dx, y0 - 3);
    spots.y_unit_x = to_int16(dx + 7);
}

// The x factor at the right end of the x axis; the x unit follows it.
void draw_x_factor(GraphicsSurface& g, GraphFrame& frame, DigitGlyphs& glyphs, const AxesLayout& a) {
    const PlotWindow& w = frame.window;
    UnitLabelSpots& spots = frame.unit_spots;
    spots.x_unit_x = to_int16(w.outer_right - a.xw + 10);
    spots.x_unit_y = to_int16(a.axis_y + 4);
    if (a.sx.e == 0) return;
    const int x0 = w.outer_right - a.xw + 3;
    const int y0 = a.axis_y + 8;
    glyph(g, glyphs, '1', x0, y0);
    glyph(g, glyphs, '0', x0 + 6, y0);
    int dx = x0 + 12;
    if (a.sx.neg) {
        draw_line(g, x0 + 10, a.axis_y + 5, x0 + 14, a.axis_y + 5);
        dx = x0 + 19;
    }
    const int power = std::abs(a.sx.e);
    if (a.sx.two) {
        glyph(g, glyphs, static_cast<char>('0' + power / 10), dx, a.axis_y + 5);
        dx += 6;
    }
    glyph(g, glyphs, static_cast<char>('0' + power % 10), dx, a.axis_y + 5);
    spots.x_unit_x = to_int16(dx + 7);
}

}  // namespace

void draw_axes(GraphicsSurface& g, GraphFrame& frame, DigitGlyphs& glyphs, float x_max, float x_min,
               float y_max, float y_min, std::int16_t grid) {
    frame.metrics = GlyphMetrics{6, 8};
    const AxesLayout a = frame_plot(g, frame.window, x_max, x_min, y_max, y_min);
    // The steps given (steps_preset = 1), or a tenth of each range.
    AxisSteps& steps = frame.steps;
    if (steps.steps_preset != 1) {
        steps.x_step = std::fabs(a.sx.b - a.sx.a) / 10.0f;
        steps.y_step = std::fabs(a.sy.b - a.sy.a) / 10.0f;
    }
    const bool zero_labelled = draw_x_ticks(g, frame, glyphs, a, steps.x_step, grid);
    draw_y_ticks(g, frame, glyphs, a, steps.y_step, grid, y_min == 0.0f && zero_labelled);
    draw_y_factor(g, frame, glyphs, a);
    draw_x_factor(g, frame, glyphs, a);
}

}  // namespace ondulor
