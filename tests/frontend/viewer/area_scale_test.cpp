// The picture below the page's size: the box filter against a plain
// reference computed in floating point, pure colours kept exactly, the
// nearest-neighbour rule where the picture does not shrink, and the part
// covering a changed rectangle redrawn to the same picture as a whole one.
#include "viewer/area_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "area_average.h"
#include "viewer/picture_scale.h"

namespace ondulor {
namespace {

constexpr int channel_tolerance = 1;  // the fixed-point weights against exact areas

std::uint32_t pack(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

std::vector<std::uint32_t> reference(const PagePixels& page, int w, int h) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w * h));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out[static_cast<std::size_t>(j * w + i)] = area_average(page, i, j, w, h);
    return out;
}

std::vector<std::uint32_t> scaled(AreaScaler& scaler, const PagePixels& page) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(scaler.width() * scaler.height()));
    scaler.scale(page, pack, out.data(), scaler.width(), {0, 0, scaler.width(), scaler.height()});
    return out;
}

int channel_difference(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return most;
}

// Thin strokes in every colour, in both directions, as the digits have them.
std::unique_ptr<PagePixels> strokes(std::uint32_t seed) {
    std::mt19937 engine(seed);
    auto page = std::make_unique<PagePixels>();
    for (int k = 0; k < 400; ++k) {
        const int x = static_cast<int>(engine() % screen_width);
        const int y = static_cast<int>(engine() % screen_height);
        const auto colour = static_cast<std::uint8_t>(engine() % 16);
        const bool across = engine() % 2 == 0;
        for (int n = 0; n < 12; ++n) {
            const int px = across ? std::min(x + n, screen_width - 1) : x;
            const int py = across ? y : std::min(y + n, screen_height - 1);
            (*page)[static_cast<std::size_t>(py * screen_width + px)] = colour;
        }
    }
    return page;
}

TEST(AreaScaler, EveryPixelIsTheAreaAverageOfThePageUnderIt_bySize) {
    struct Case {
        int w, h;
    };
    // 533 × 400: a 700 × 400 window's picture; the others shrink both axes,
    // one or none (equal to, or above, the page's size).
    const Case cases[] = {{533, 400}, {320, 240}, {639, 349}, {400, 300}, {100, 75}, {640, 350}, {960, 720}};
    const auto page = strokes(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        AreaScaler scaler;
        scaler.resize(c.w, c.h);
        EXPECT_EQ(scaler.blends(), c.w < screen_width || c.h < screen_height);
        const auto got = scaled(scaler, *page);
        const auto want = reference(*page, c.w, c.h);
        int worst = 0;
        std::size_t worst_at = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            if (const int d = channel_difference(got[i], want[i]); d > worst) {
                worst = d;
                worst_at = i;
            }
        EXPECT_LE(worst, channel_tolerance) << "at pixel " << worst_at % static_cast<std::size_t>(c.w) << ", "
                                            << worst_at / static_cast<std::size_t>(c.w);
    }
}

TEST(AreaScaler, APlainAreaKeepsItsColourAndAStrokeStaysVisible) {
    AreaScaler scaler;
    scaler.resize(533, 400);
    auto page = std::make_unique<PagePixels>();
    page->fill(9);
    for (std::uint32_t rgb : scaled(scaler, *page)) ASSERT_EQ(rgb, standard_palette[9]);
    // A one-pixel white column on black, at every x: some picture column shows it.
    page->fill(0);
    for (int x = 0; x < screen_width; ++x) {
        for (int y = 0; y < screen_height; ++y) (*page)[static_cast<std::size_t>(y * screen_width + x)] = 15;
        std::vector<std::uint32_t> picture(533 * 400);
        scaler.scale(*page, pack, picture.data(), 533, {0, 100, 533, 1});
        int brightest = 0;
        for (int i = 0; i < 533; ++i) brightest = std::max(brightest, static_cast<int>(picture[static_cast<std::size_t>(100 * 533 + i)] & 0xFF));
        ASSERT_GE(brightest, 0xFF * 533 / 640 / 2) << "column " << x;  // at least half its share of a picture pixel
        for (int y = 0; y < screen_height; ++y) (*page)[static_cast<std::size_t>(y * screen_width + x)] = 0;
    }
}

TEST(AreaScaler, RedrawingThePartThatCoversAChangeGivesTheWholePicture) {
    std::mt19937 engine(7);
    AreaScaler scaler;
    scaler.resize(533, 400);
    auto page = strokes(3);
    auto shown = scaled(scaler, *page);
    for (int k = 0; k < 50; ++k) {
        const PageRect r{static_cast<int>(engine() % 600), static_cast<int>(engine() % 320),
                         1 + static_cast<int>(engine() % 40), 1 + static_cast<int>(engine() % 30)};
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                (*page)[static_cast<std::size_t>(y * screen_width + x)] = static_cast<std::uint8_t>(engine() % 16);
        const PageRect part = scaler.covering(r);
        scaler.scale(*page, pack, shown.data(), 533, part);
        ASSERT_TRUE(shown == scaled(scaler, *page)) << "change " << k;
    }
}

}  // namespace
}  // namespace ondulor
