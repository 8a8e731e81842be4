#pragma once
// Fixtures of the printing tests: a printer that keeps its job in memory, a
// key source that can look at the screen whenever it is asked for a key, a
// font whose characters can be read back from the page, and a busy page.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "memory_sink.h"
#include "platform/print_decoder.h"
#include "print/screen_dump.h"
#include "test_support.h"

namespace ondulor::testing {

// Keys from a list; at every poll `on_poll` may look at the screen first.
// A loop that keeps polling after the list is used up is a fault of the code
// under test, so polling on and on ends the test instead of hanging it.
class WatchingKeys : public KeySource {
public:
    WatchingKeys(std::initializer_list<std::uint16_t> words) : words_(words) {}
    std::optional<std::uint16_t> poll() override {
        ++polls;
        if (on_poll) on_poll();
        if (words_.empty()) {
            if (++empty_polls > empty_poll_limit) throw std::runtime_error("still polling after the last key");
            return std::nullopt;
        }
        const std::uint16_t word = words_.front();
        words_.pop_front();
        return word;
    }
    void service() override {
        ++services;
        if (on_service) on_service();
    }
    bool used_up() const override { return words_.empty(); }
    long polls = 0;
    long services = 0;
    std::function<void()> on_poll;
    std::function<void()> on_service;

private:
    static constexpr long empty_poll_limit = 1000;
    std::deque<std::uint16_t> words_;
    long empty_polls = 0;
};

// The key word of an ASCII key.
inline std::uint16_t key_for(char c) {
    return static_cast<std::uint16_t>((us_scan_code(c) << 8) | static_cast<std::uint8_t>(c));
}


// The 64 cells of the fault prompt's line on the page being shown.
inline std::string prompt_line(const Raster& raster) {
    return read_text(raster, raster.visual_page(), 20, 335, 64);
}

// The key line, 72 cells from x = 4.
inline std::string key_line_text(const Raster& raster, int page, int n = 72) {
    return read_text(raster, page, 4, 335, n);
}

// A page like a main view of a run: frame and axes, dashed lines, a density
// curve over a potential, a marker, boxes and text in many colours, with
// black and dark grey among them, and a pattern in colours 0–15 where every
// dot counts. Drawn on the active page.
inline void draw_busy_page(GraphicsSurface& g, int seed) {
    set_color(g, 0);
    clear_screen(g);
    set_color(g, 8);
    rectangle(g, 0, 0, 639, 349, true);  // dark grey: paper on every printer
    set_color(g, 15);
    rectangle(g, 40, 20, 620, 307, false);
    set_line_style(g, 0x0F0F);
    set_color(g, 7);
    for (int y = 40; y < 300; y += 37) {
        move_to(g, 41, static_cast<std::int16_t>(y));
        line_to(g, 619, static_cast<std::int16_t>(y + seed % 5));
    }
    set_line_style(g, solid_line);
    std::vector<ScreenPoint> curve;
    for (int x = 41; x < 620; x += 3) {
        const double u = (x - 330.0 - 7.0 * seed) / 60.0;
        curve.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(290.0 - 240.0 * std::exp(-u * u) *
                                                                                            (0.6 + 0.4 * std::cos(3 * u)))});
    }
    set_color(g, 14);
    polyline(g, curve);
    set_color(g, 12);
    rectangle(g, 300, 200, 360, 306, false);
    set_color(g, 0);
    rectangle(g, 100, 60, 180, 120, true);  // a black box inside the plot: paper
    fill_circle(g, static_cast<std::int16_t>(150 + seed), 250, 21, 10);
    fill_circle(g, 500, 90, 9, 8);
    for (int x = 0; x < 640; ++x)
        for (int k = 0; k < 4; ++k) {
            set_color(g, static_cast<std::int16_t>((x * 7 + k * 3 + seed) % 16));
            move_to(g, static_cast<std::int16_t>(x), static_cast<std::int16_t>(k));
            line_to(g, static_cast<std::int16_t>(x), static_cast<std::int16_t>(k));
            move_to(g, static_cast<std::int16_t>(x), static_cast<std::int16_t>(324 + k * 2));
            line_to(g, static_cast<std::int16_t>(x), static_cast<std::int16_t>(325 + k * 2));
        }
    set_color(g, 11);
    move_to(g, 60, 22);
    draw_text(g, "Time 1.50e+002 ns   Width 3.20e+000 A   Energy 5.00e+000 eV", 60);
    set_color(g, 14);
    move_to(g, 86, 309);
    draw_text(g, "          Motion over a rectangular potential      ", 50);
}

// The dots a region of a page should put on paper.
inline PrintedPage ink_mask(const Raster& raster, int x0, int y0, int width, int height, int page = 1) {
    PrintedPage mask;
    mask.width = width;
    mask.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int colour = raster.page_pixel(page, x0 + x, y0 + y);
            mask.ink.push_back(colour != 0 && colour != 8 ? 1 : 0);
        }
    return mask;
}

inline ::testing::AssertionResult same_dots(const PrintedPage& printed, const PrintedPage& expected) {
    if (printed.width != expected.width || printed.height != expected.height)
        return ::testing::AssertionFailure() << "printed " << printed.width << " x " << printed.height << ", want "
                                             << expected.width << " x " << expected.height;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if (printed.dot(x, y) != expected.dot(x, y))
                return ::testing::AssertionFailure() << "dot (" << x << ", " << y << ") is " << printed.dot(x, y);
    return ::testing::AssertionSuccess();
}

}  // namespace ondulor::testing
