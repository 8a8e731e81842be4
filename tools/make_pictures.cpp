// make_pictures: computes the three title pictures and writes them as the
// picture file "fign".
//
//   make_pictures OUTPUT
//
// There is no source file: the pictures are drawn here, from the formulas
// below, into 48 × 45 canvases of palette indices (0 = black, the page's
// colour; the title places the pictures with XOR on a black page, so they
// appear in exactly these colours).
//   1. a Gaussian wave packet: the oscillating real part inside its envelope,
//      with an arrow for the direction of motion;
//   2. an atom: a nucleus with three tilted electron orbits;
//   3. tunnelling: a packet's density before a barrier and the small part
//      that got through.
//
// File format: three records of exactly 1100 bytes, record r at byte
// 1100 · (r − 1); each record is one stored image block (image_block.h)
// followed by zeros up to the record's end.
//
// The title page puts the pictures at x = 45, 65 + w, 575 − 2w and 595 − w
// (y = 100), w being the low byte of the second picture's width read as a
// signed byte (and 2w formed as one). With all three pictures w pixels wide
// these places are mirror images about the screen's middle, with gaps of
// 20 pixels; w = 48 keeps them clear of the central animation (x 169 … 474),
// and 45 rows fill a record as far as it goes (4 + 45 · 4 · 6 = 1084 bytes).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/image_block.h"
#include "source_text.h"

namespace {

using ondulor::tools::fail;

constexpr int picture_width = 48;
constexpr int picture_height = 45;
constexpr std::size_t record_length = 1100;
constexpr int max_signed_half_width = 63;  // 2w must still fit a signed byte
// The display shows 640 × 350 pixels in a 4:3 picture, so a pixel is this many
// times as tall as it is wide; round things are squashed by it to look round.
constexpr double pixel_aspect = (640.0 / 350.0) / (4.0 / 3.0);

// Palette indices.
constexpr std::uint8_t blue = 9;
constexpr std::uint8_t magenta = 5;
constexpr std::uint8_t light_green = 10;
constexpr std::uint8_t light_cyan = 11;
constexpr std::uint8_t light_red = 12;
constexpr std::uint8_t light_magenta = 13;
constexpr std::uint8_t yellow = 14;
constexpr std::uint8_t white = 15;

struct RealPoint {
    double x, y;
};

class Canvas {
public:
    Canvas() : pixels_(static_cast<std::size_t>(picture_width * picture_height), 0) {}

    void plot(int x, int y, std::uint8_t colour) {
        if (x < 0 || y < 0 || x >= picture_width || y >= picture_height) return;
        pixels_[static_cast<std::size_t>(y * picture_width + x)] = colour;
    }

    // An integer line, both ends included.
    void line(int x0, int y0, int x1, int y1, std::uint8_t colour) {
        const int dx = std::abs(x1 - x0);
        const int dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1;
        const int sy = y0 < y1 ? 1 : -1;
        int error = dx + dy;
        while (true) {
            plot(x0, y0, colour);
            if (x0 == x1 && y0 == y1) return;
            const int twice = 2 * error;
            if (twice >= dy) { error += dy; x0 += sx; }
            if (twice <= dx) { error += dx; y0 += sy; }
        }
    }

    // The graph of y = f(x) over every column, joined so that steep parts have no gaps.
    template <class F>
    void graph(F f, std::uint8_t colour) {
        int last = rounded(f(0.0));
        for (int x = 0; x < picture_width; ++x) {
            const int y = rounded(f(static_cast<double>(x)));
            line(std::max(x - 1, 0), last, x, y, colour);
            last = y;
        }
    }

    // Columns from the baseline up to the graph of f, for a filled density.
    template <class F>
    void fill_under(F f, int baseline, std::uint8_t colour) {
        for (int x = 0; x < picture_width; ++x) {
            const int top = rounded(f(static_cast<double>(x)));
            if (top < baseline) line(x, top, x, baseline - 1, colour);
        }
    }

    // A disc of radius r as seen on the display (r / pixel_aspect rows high).
    void fill_disc(double cx, double cy, double r, std::uint8_t colour) {
        for (int y = 0; y < picture_height; ++y)
            for (int x = 0; x < picture_width; ++x) {
                const double dy = (y - cy) * pixel_aspect;
                if ((x - cx) * (x - cx) + dy * dy <= r * r) plot(x, y, colour);
            }
    }

    // An ellipse as seen on the display: semi-axes a, b, its a-axis turned by
    // `tilt` from the horizontal.
    void ellipse(double cx, double cy, double a, double b, double tilt, std::uint8_t colour) {
        constexpr int samples = 720;
        for (int i = 0; i < samples; ++i) {
            const RealPoint p = on_ellipse(cx, cy, a, b, tilt, 2 * std::numbers::pi * i / samples);
            plot(rounded(p.x), rounded(p.y), colour);
        }
    }

    static RealPoint on_ellipse(double cx, double cy, double a, double b, double tilt, double t) {
        return {cx + a * std::cos(t) * std::cos(tilt) - b * std::sin(t) * std::sin(tilt),
                cy + (a * std::cos(t) * std::sin(tilt) + b * std::sin(t) * std::cos(tilt)) / pixel_aspect};
    }

    std::vector<std::uint8_t> block() const {
        return ondulor::encode_image_block(picture_width, picture_height, pixels_);
    }

    static int rounded(double v) { return static_cast<int>(std::lround(v)); }

private:
    std::vector<std::uint8_t> pixels_;
};

double gaussian(double x, double centre, double sigma) {
    const double u = (x - centre) / sigma;
    return std::exp(-0.5 * u * u);
}

// A packet moving to the right: Re ψ = A·exp(−(x − x0)²/2σ²)·cos(k(x − x0)).
Canvas wave_packet() {
    Canvas c;
    constexpr double axis_y = 19.0;
    constexpr double amplitude = 17.0;
    constexpr double centre = 23.5;
    constexpr double sigma = 8.0;
    const double k = 2 * std::numbers::pi / 7.0;  // a wavelength of 7 pixels
    c.line(0, static_cast<int>(axis_y), picture_width - 1, static_cast<int>(axis_y), blue);
    const auto envelope = [&](double x) { return amplitude * gaussian(x, centre, sigma); };
    c.graph([&](double x) { return axis_y - envelope(x); }, light_red);
    c.graph([&](double x) { return axis_y + envelope(x); }, light_red);
    c.graph([&](double x) { return axis_y - envelope(x) * std::cos(k * (x - centre)); }, yellow);
    // The direction of motion.
    constexpr int arrow_y = 41;
    c.line(13, arrow_y, 34, arrow_y, light_green);
    c.line(34, arrow_y, 31, arrow_y - 3, light_green);
    c.line(34, arrow_y, 31, arrow_y + 3, light_green);
    return c;
}

// A nucleus with three orbits turned by 60° against each other, one electron on each.
Canvas atom() {
    Canvas c;
    constexpr double cx = 23.5;
    constexpr double cy = 22.0;
    constexpr double a = 22.0;
    constexpr double b = 8.0;
    const double third = std::numbers::pi / 3;
    const std::uint8_t orbit_colour[3] = {light_cyan, light_green, light_magenta};
    const double electron_at[3] = {0.6, 2.5, 4.4};  // orbit parameters of the electrons
    for (int i = 0; i < 3; ++i) c.ellipse(cx, cy, a, b, i * third, orbit_colour[i]);
    for (int i = 0; i < 3; ++i) {
        const auto e = Canvas::on_ellipse(cx, cy, a, b, i * third, electron_at[i]);
        c.fill_disc(e.x, e.y, 1.8, white);
    }
    c.fill_disc(cx, cy, 4.0, light_red);
    c.plot(22, 21, yellow);  // a glint on the nucleus
    return c;
}

// The density of a packet that has met a barrier: most of it still in front,
// a small part through, and the barrier between them.
Canvas tunnelling() {
    Canvas c;
    constexpr int baseline = 39;
    constexpr int barrier_left = 22;
    constexpr int barrier_right = 25;
    constexpr int barrier_top = 9;
    const auto incident = [](double x) { return 27.0 * gaussian(x, 10.0, 4.2); };
    const auto transmitted = [](double x) { return 8.0 * gaussian(x, 37.5, 3.6); };
    c.fill_under([&](double x) { return baseline - incident(x); }, baseline, light_cyan);
    c.fill_under([&](double x) { return baseline - transmitted(x); }, baseline, light_green);
    for (int y = barrier_top; y < baseline; ++y)
        for (int x = barrier_left; x <= barrier_right; ++x)
            c.plot(x, y, (x == barrier_left || x == barrier_right || y == barrier_top) ? light_magenta : magenta);
    c.line(0, baseline, picture_width - 1, baseline, blue);
    // Arrows: the incident packet runs on, and so does the part that got through.
    c.line(4, 3, 15, 3, yellow);
    c.line(15, 3, 13, 1, yellow);
    c.line(15, 3, 13, 5, yellow);
    c.line(32, 24, 42, 24, yellow);
    c.line(42, 24, 40, 22, yellow);
    c.line(42, 24, 40, 26, yellow);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) fail("usage: make_pictures OUTPUT");
    static_assert(picture_width <= max_signed_half_width);
    static_assert(ondulor::image_block_size(picture_width, picture_height) <= record_length);
    std::vector<std::uint8_t> file;
    for (const Canvas& picture : {wave_packet(), atom(), tunnelling()}) {
        std::vector<std::uint8_t> record = picture.block();
        record.resize(record_length, 0);
        file.insert(file.end(), record.begin(), record.end());
    }
    ondulor::tools::write_output(argv[1], file);
    return 0;
}
