// make_icon: draws the program's icon, a wave packet running onto a barrier
// with a little of it already through, as an RGBA PNG of SIZE × SIZE pixels.
//
//   make_icon SIZE OUT.png
//
// The picture is computed, not drawn by hand: a rounded square in the
// screen's blue, the barrier in brown, the density of the packet filled in
// light cyan with its real part drawn over it in yellow, all in the colours
// of the program's palette. Each pixel averages 4 × 4 samples, so the edges
// are smooth at any size.
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

constexpr Rgba colour(std::uint32_t rgb) {
    return {static_cast<double>((rgb >> 16) & 0xFF), static_cast<double>((rgb >> 8) & 0xFF),
            static_cast<double>(rgb & 0xFF), 255.0};
}

const Rgba transparent{};
const Rgba screen_blue = colour(0x0000AA);
const Rgba barrier_brown = colour(0xAA5500);
const Rgba density_cyan = colour(0x55FFFF);
const Rgba real_part_yellow = colour(0xFFFF55);
const Rgba axis_grey = colour(0xAAAAAA);

// Everything in units of the icon's side: x to the right, y downward, 0 … 1.
constexpr double corner_radius = 0.18;
constexpr double baseline = 0.80;
constexpr double barrier_left = 0.58, barrier_right = 0.66, barrier_top = 0.38;
constexpr double packet_centre = 0.31, packet_width = 0.12, packet_height = 0.46, wave_number = 34.0;
constexpr double through_centre = 0.83, through_width = 0.07, through_height = 0.13;
constexpr double line_half_width = 0.018;

bool inside_rounded_square(double x, double y) {
    const double dx = std::max({corner_radius - x, x - (1.0 - corner_radius), 0.0});
    const double dy = std::max({corner_radius - y, y - (1.0 - corner_radius), 0.0});
    return x >= 0 && x <= 1 && y >= 0 && y <= 1 && dx * dx + dy * dy <= corner_radius * corner_radius;
}

double gauss(double x, double centre, double width) {
    const double u = (x - centre) / width;
    return std::exp(-u * u);
}

// Height of the density above the baseline.
double density(double x) {
    return packet_height * gauss(x, packet_centre, packet_width) +
           through_height * gauss(x, through_centre, through_width);
}

// The oscillation of the real part, traced inside the density's hump.
double wave_y(double x) { return baseline - 0.5 * density(x) * (1.0 + std::cos(wave_number * (x - packet_centre))); }

// Distance from (x, y) to the traced wave, corrected for its slope.
double distance_to_wave(double x, double y) {
    constexpr double h = 1e-4;
    const double slope = (wave_y(x + h) - wave_y(x - h)) / (2 * h);
    return std::abs(y - wave_y(x)) / std::sqrt(1.0 + slope * slope);
}

Rgba sample(double x, double y) {
    if (!inside_rounded_square(x, y)) return transparent;
    if (x >= barrier_left && x <= barrier_right && y >= barrier_top && y <= baseline) return barrier_brown;
    if (density(x) > 0.02 && distance_to_wave(x, y) < line_half_width) return real_part_yellow;
    if (y <= baseline && y >= baseline - density(x)) return density_cyan;
    if (std::abs(y - baseline) < line_half_width * 0.6 && x > 0.08 && x < 0.92) return axis_grey;
    return screen_blue;
}

bool write_png(const std::string& path, int size, const std::vector<std::uint8_t>& rgba) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y)
        png_write_row(png, rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(size) * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "usage: make_icon SIZE OUT.png   (SIZE 16 ... 1024)\n");
        return 2;
    }
    constexpr int samples = 4;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            // Colours weighted by their coverage, so that the rim fades into the transparent corners.
            Rgba sum;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const Rgba c = sample((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size);
                    const double w = c.a / 255.0;
                    sum.r += c.r * w;
                    sum.g += c.g * w;
                    sum.b += c.b * w;
                    sum.a += c.a;
                }
            }
            const double coverage = sum.a / 255.0;
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + static_cast<std::size_t>(px)) * 4];
            const auto channel = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
            out[0] = coverage > 0 ? channel(sum.r / coverage) : 0;
            out[1] = coverage > 0 ? channel(sum.g / coverage) : 0;
            out[2] = coverage > 0 ? channel(sum.b / coverage) : 0;
            out[3] = channel(sum.a / (samples * samples));
        }
    }
    if (!write_png(argv[2], size, rgba)) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
