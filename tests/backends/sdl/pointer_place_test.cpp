// A click or a finger in window coordinates lands on the output pixel under it.
#include "sdl/pointer_place.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace ondulor {
namespace {

using Point = std::optional<std::pair<int, int>>;

struct PlaceCase {
    const char* what;
    WindowShape shape;
    double x, y;
    Point output;
};

TEST(PointerPlace, WindowCoordinatesScaleToTheOutputsPixels) {
    const PlaceCase cases[] = {
        {"same size, corner", {{640, 480}, {640, 480}}, 0, 0, std::pair{0, 0}},
        {"same size, last pixel", {{640, 480}, {640, 480}}, 639, 479, std::pair{639, 479}},
        // A display that scales by 2: window coordinates are half the pixels.
        {"high density", {{640, 480}, {1280, 960}}, 320, 240, std::pair{640, 480}},
        {"high density, last point", {{640, 480}, {1280, 960}}, 639, 479, std::pair{1278, 958}},
        {"fractional scale", {{800, 600}, {1000, 750}}, 400, 300, std::pair{500, 375}},
        {"left of the window", {{640, 480}, {640, 480}}, -1, 240, std::nullopt},
        {"below the window", {{640, 480}, {640, 480}}, 10, 480, std::nullopt},
        {"no window size yet", {{0, 0}, {640, 480}}, 10, 10, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(output_point_of_window(c.shape, c.x, c.y), c.output) << c.what;
}

TEST(PointerPlace, AFingerIsAFractionOfTheWindow) {
    const WindowShape shape{{640, 480}, {1280, 960}};
    EXPECT_EQ(output_point_of_finger(shape, 0.5, 0.25), (Point{std::pair{640, 240}}));
    EXPECT_EQ(output_point_of_finger(shape, 0.0, 0.0), (Point{std::pair{0, 0}}));
    EXPECT_EQ(output_point_of_finger(shape, 1.0, 0.5), Point{});  // the right edge itself is past the last pixel
}

}  // namespace
}  // namespace ondulor
