// The flip schedule on a clock that moves only by the flips' own waits and
// the drawing time a test gives each frame.
#include "viewer/flip_pacer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "viewer_fakes.h"

namespace ondulor {
namespace {

constexpr double timing_tolerance = 1e-9;

struct PaceCase {
    int pace;
    double refresh_hz;
    double drawing_seconds;  // what each frame costs before its flip
    double shown_per_second;
};

// Over ten seconds of flipping: the flips keep the pace whatever drawing
// costs (while it costs less than a frame), and no more are shown than the
// display refreshes.
TEST(FlipPacer, FlipsKeepThePaceAndAreShownAtMostOncePerRefresh) {
    const PaceCase cases[] = {
        {15, 60, 0.0, 15},   {15, 60, 0.05, 15}, {60, 60, 0.004, 60},
        {120, 60, 0.0, 60},  {480, 60, 0.001, 60}, {4, 144, 0.0, 4},
    };
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pace << " frames/s at " << c.refresh_hz << " Hz");
        FakeClock clock;
        FlipPacer pacer(clock);
        pacer.set_pace(c.pace);
        pacer.set_refresh(1.0 / c.refresh_hz);
        const double start = clock.now();
        const int flips = 10 * c.pace;
        int shown = 0;
        for (int i = 0; i < flips; ++i) {
            clock.advance(c.drawing_seconds);
            if (pacer.begin_flip(true)) {
                ++shown;
                pacer.presented();
            }
            pacer.end_flip();
        }
        EXPECT_NEAR(clock.now() - start, 10.0, timing_tolerance);
        EXPECT_NEAR(shown / 10.0, c.shown_per_second, 1.0);
    }
}

TEST(FlipPacer, ALateFlipStartsTheScheduleAfreshInsteadOfHurrying) {
    FakeClock clock;
    FlipPacer pacer(clock);
    pacer.set_pace(15);
    pacer.begin_flip(true);
    pacer.end_flip();
    clock.advance(3.0);  // the program was busy (a dialog, a print)
    const double late = clock.now();
    pacer.begin_flip(true);
    pacer.end_flip();
    EXPECT_NEAR(clock.now(), late, timing_tolerance);  // at once
    pacer.begin_flip(true);
    pacer.end_flip();
    EXPECT_NEAR(clock.now(), late + 1.0 / 15, timing_tolerance);  // then at the pace again
}

TEST(FlipPacer, AFlipPassedOverIsShownOnceFlippingHasStopped) {
    FakeClock clock;
    FlipPacer pacer(clock);
    pacer.set_pace(480);
    pacer.set_refresh(1.0 / 60);
    clock.advance(1.0 / 60);
    ASSERT_TRUE(pacer.begin_flip(true));
    pacer.presented();
    pacer.end_flip();
    ASSERT_FALSE(pacer.begin_flip(true));  // too soon after the last picture
    pacer.end_flip();
    EXPECT_TRUE(pacer.flip_not_shown());
    EXPECT_FALSE(pacer.quiet_enough_to_show());
    clock.advance(1.0 / 60);
    EXPECT_TRUE(pacer.quiet_enough_to_show());
    pacer.presented();
    EXPECT_FALSE(pacer.flip_not_shown());
}

TEST(FlipPacer, NothingIsShownWhileThePictureCannotBeSeen) {
    FakeClock clock;
    FlipPacer pacer(clock);
    pacer.set_pace(15);
    EXPECT_FALSE(pacer.begin_flip(false));
    pacer.end_flip();
    EXPECT_NEAR(clock.slept(), 1.0 / 15, timing_tolerance);  // a hidden window keeps the pace all the same
}

}  // namespace
}  // namespace ondulor
