// What the viewer hands the screen and how often: only the part of each
// picture that changed, found once for the screen and the replay store; a
// replay above the refresh rate shows one picture a refresh, as a run does.
#include "viewer/viewer.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "platform/key_source.h"
#include "viewer/page_changes.h"
#include "viewer/replay_mark.h"
#include "viewer/viewer_keys.h"
#include "heap_counter.h"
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
    // Flip i of a busier run: a box that moves and grows, a line on row 0.
    void busy_flip(int i) {
        raster->set_active_page(i & 1);
        raster->clear_active_page();
        raster->set_color(static_cast<std::uint8_t>(1 + i % 14));
        raster->rectangle(20 + 7 * (i % 50), 40 + 3 * (i % 30), 60 + 9 * (i % 40), 120 + 2 * (i % 60), true);
        raster->set_color(15);
        raster->move_to(0, 0);
        raster->line_to(i % screen_width, 0);
        raster->set_visual_page(i & 1);
        viewer.flipped();
    }
    // The screen, drawing only the changed part of each picture, shows the picture.
    ::testing::AssertionResult screen_whole() const {
        if (screen.drawn == screen.last_page) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "a change was not handed to the screen (present " << screen.presents
                                             << ", changed parts " << screen.last_changed.count << ")";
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

TEST_F(PresentingBench, TheScreenIsHandedEveryChangeOfARunItsReplayAndTheWayBack) {
    const FontFace faces[] = {solid_face(), solid_face()};
    raster->register_fonts(faces);
    raster->select_font("n2");
    for (int pace : {15, 480}) {
        SCOPED_TRACE(pace);
        set_pace(pace);
        viewer.run_started();
        for (int i = 1; i <= 90; ++i) {
            busy_flip(i);
            ASSERT_TRUE(screen_whole()) << "flip " << i;
        }
        // Drawn on the shown page without a flip (a key line), then shown.
        raster->set_active_page(raster->visual_page());
        raster->set_color(12);
        raster->rectangle(300, 330, 400, 340, true);
        clock.advance(0.1);
        viewer.present_if_due();
        ASSERT_TRUE(screen_whole()) << "the drawing without a flip";
        viewer.run_ended();
        viewer.waiting_for_key();
        press(viewer_key_word::replay);
        for (int k = 0; k < 40; ++k) {
            clock.advance(viewer.waiting_for_key());
            viewer.present_if_due();
            ASSERT_TRUE(screen_whole()) << "replay, poll " << k;
        }
        press(key_word::space);
        for (std::uint16_t step : {key_word::left, key_word::left, key_word::right, key_word::left}) {
            press(step);
            viewer.present_if_due();
            ASSERT_TRUE(screen_whole()) << "replay, a step";
        }
        press(key_word::esc);
        clock.advance(0.1);
        viewer.present_if_due();
        ASSERT_TRUE(screen_whole()) << "back from the replay";
        EXPECT_TRUE(screen.last_page == raster->page(raster->visual_page()));
        clock.advance(3.0);  // the messages go
        viewer.present_if_due();
    }
}

TEST_F(PresentingBench, AFlipHandsTheScreenJustTheBandsOfRowsThatChanged) {
    const FontFace faces[] = {solid_face(), solid_face()};
    raster->register_fonts(faces);
    raster->select_font("n2");
    const auto expect_rect = [](const PageRect& got, const PageRect& want, const char* what) {
        EXPECT_EQ(got.x, want.x) << what;
        EXPECT_EQ(got.y, want.y) << what;
        EXPECT_EQ(got.w, want.w) << what;
        EXPECT_EQ(got.h, want.h) << what;
    };
    viewer.run_started();
    std::vector<std::unique_ptr<PagePixels>> pictures;
    for (int i = 1; i <= 20; ++i) {
        busy_flip(i);
        pictures.push_back(std::make_unique<PagePixels>(raster->page(raster->visual_page())));
        if (i == 1) continue;
        // The line on row 0 and the box from row 40 down: two parts, the rows between in neither.
        const PageRect all = changed_rect(*pictures[pictures.size() - 2], *pictures.back());
        expect_rect(screen.last_changed.bounds(), all, "a flip");
        ASSERT_EQ(screen.last_changed.count, 2) << i;
        EXPECT_EQ(screen.last_changed.rects[0].y, 0);
        EXPECT_EQ(screen.last_changed.rects[0].h, 1);
        EXPECT_GE(screen.last_changed.rects[1].y, 40);
    }
    // A replay paused and stepped on: that picture's change and the mark's band.
    viewer.run_ended();
    viewer.waiting_for_key();
    press(viewer_key_word::replay);
    press(key_word::space);
    viewer.present_if_due();
    press(key_word::right);
    viewer.present_if_due();
    constexpr PageRect band{0, replay_mark_top, screen_width, replay_mark_bottom - replay_mark_top + 1};
    ASSERT_EQ(screen.last_changed.count, 2);
    expect_rect(screen.last_changed.rects[0], changed_rect(*pictures[0], *pictures[1]), "a step of the replay");
    expect_rect(screen.last_changed.rects[1], band, "the mark");
}

// The viewer's work for each picture of a run (the page watch, the replay
// store, the numbers panel) and for each picture of its replay (the mark)
// takes no memory: a run shows dozens of pictures a second.
TEST_F(PresentingBench, APictureOfARunOrOfItsReplayAllocatesNothing) {
    const FontFace faces[] = {solid_face(), solid_face()};
    raster->register_fonts(faces);
    raster->select_font("n2");
    viewer.toggle_numbers();
    FrameNumbers numbers;
    numbers.grid_name = "fine";
    viewer.run_started();
    const auto flips = [&](int from, int to) {
        for (int i = from; i <= to; ++i) {
            numbers.frame = i;
            viewer.frame_measured(numbers);
            busy_flip(i);
        }
    };
    flips(1, 5);  // the run's first message drawn
    long before = testing::heap_allocation_count();
    flips(6, 90);
    EXPECT_EQ(testing::heap_allocation_count() - before, 0) << "the run's flips";
    EXPECT_TRUE(screen.last_had_panel);
    viewer.run_ended();
    viewer.waiting_for_key();
    press(viewer_key_word::replay);
    clock.advance(viewer.waiting_for_key());
    viewer.present_if_due();  // the replay's first picture and its message
    const int presents = screen.presents;
    before = testing::heap_allocation_count();
    for (int k = 0; k < 40; ++k) {
        clock.advance(viewer.waiting_for_key());
        viewer.present_if_due();
    }
    EXPECT_EQ(testing::heap_allocation_count() - before, 0) << "the replay's pictures";
    EXPECT_GT(screen.presents - presents, 10);
    EXPECT_TRUE(viewer.replaying());
}

}  // namespace
}  // namespace ondulor
