// What the viewer hands the screen and how often: a replay above the refresh
// rate shows one picture a refresh, as a run does.
#include "viewer/viewer.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "platform/key_source.h"
#include "viewer/viewer_keys.h"
#include "viewer_fakes.h"

namespace ondulor {
namespace {

struct PresentingBench : ::testing::Test {
    std::unique_ptr<Raster> raster = std::make_unique<Raster>();
    FakeClock clock;
    FakeScreen screen;
    MemoryFiles files;
    std::ostringstream console_text;
    Console console{console_text};
    Viewer viewer{*raster, clock, screen, files, console};

    // Flip i draws a line i pixels long on row 0, on the page not shown.
    void flip(int i) {
        raster->set_active_page(i & 1);
        raster->clear_active_page();
        raster->set_color(15);
        raster->move_to(0, 0);
        raster->line_to(i - 1, 0);
        raster->set_visual_page(i & 1);
        viewer.flipped();
    }
    void run(int frames) {
        viewer.run_started();
        for (int i = 1; i <= frames; ++i) flip(i);
        viewer.run_ended();
    }
    void press(std::uint16_t word) { viewer.command_key(word, false); }
    void set_pace(int frames_per_second) {
        while (viewer.pace() < frames_per_second) press(key_word::page_up);
    }
    int line_shown() const {
        int n = 0;
        while (n < screen_width && screen.last_page[static_cast<std::size_t>(n)] != 0) ++n;
        return n;
    }
};

TEST_F(PresentingBench, AReplayAboveTheRefreshRateShowsOnePictureARefreshAndKeepsThePace) {
    set_pace(480);
    run(400);
    viewer.waiting_for_key();
    press(viewer_key_word::replay);
    viewer.present_if_due();
    const int presents_before = screen.presents;
    // The program's idle loop: it sleeps as long as the viewer says, then polls.
    constexpr double seconds = 0.5;
    const double end = clock.now() + seconds;
    int wakes = 0;
    while (clock.now() < end) {
        clock.advance(viewer.waiting_for_key());
        viewer.present_if_due();
        ++wakes;
    }
    constexpr double refresh_hz = 60;
    EXPECT_LE(screen.presents - presents_before, seconds * refresh_hz + 2);
    EXPECT_LE(wakes, seconds * refresh_hz + 2);
    // Frame 240 is due after half a second at 480 frames/s; the one shown is
    // at most a refresh (8 frames) behind it.
    EXPECT_NEAR(line_shown(), 1 + 480 * seconds, 480 / refresh_hz + 1);
}

}  // namespace
}  // namespace ondulor
