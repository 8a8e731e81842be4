// The viewer as a back end drives it, with a fake clock, screen and files:
// which keys it keeps, what a replay shows and says, the files it makes.
#include "viewer/viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "platform/key_source.h"
#include "viewer/viewer_keys.h"
#include "viewer_fakes.h"

namespace ondulor {
namespace {

struct ViewerBench : ::testing::Test {
    std::filesystem::path dir;
    std::filesystem::path was;
    std::unique_ptr<Raster> raster = std::make_unique<Raster>();
    FakeClock clock;
    FakeScreen screen;
    MemoryFiles files;
    std::ostringstream console_text;
    Console console{console_text};
    std::unique_ptr<Viewer> viewer;

    // The viewer names its files in the working directory: one of the test's own.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("ondulor-viewer-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        was = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        viewer = std::make_unique<Viewer>(*raster, clock, screen, files, console);
    }
    void TearDown() override {
        std::filesystem::current_path(was);
        std::filesystem::remove_all(dir);
    }

    // A run of `frames` flips, frame i marked by a line i pixels long on row 0.
    void run(int frames) {
        viewer->run_started();
        for (int i = 1; i <= frames; ++i) {
            raster->set_active_page(i & 1);
            raster->clear_active_page();
            raster->set_color(15);
            raster->move_to(0, 0);
            raster->line_to(i - 1, 0);
            raster->set_visual_page(i & 1);
            viewer->flipped();
        }
    }
    void press(std::uint16_t word) { viewer->command_key(word, false); }
    int line_shown() const {
        int n = 0;
        while (n < screen_width && screen.last_page[static_cast<std::size_t>(n)] != 0) ++n;
        return n;
    }
};

TEST_F(ViewerBench, ItsOwnKeysNeverReachTheProgramAndOthersQueueInOrder) {
    const std::uint16_t own[] = {key_word::page_up, key_word::page_down, viewer_key_word::full_screen,
                                 viewer_key_word::screenshot, viewer_key_word::record, viewer_key_word::replay};
    for (std::uint16_t word : own) press(word);
    EXPECT_FALSE(viewer->keys_waiting());
    EXPECT_EQ(screen.full_screen_toggles, 1);
    const std::uint16_t program[] = {key_word::function_key(1), key_word::enter, key_word::esc};
    for (std::uint16_t word : program) press(word);
    viewer->character(0x1E61);
    for (std::uint16_t word : program) EXPECT_EQ(viewer->next_key(), word);
    EXPECT_EQ(viewer->next_key(), std::uint16_t{0x1E61});
    EXPECT_FALSE(viewer->next_key());
}

TEST_F(ViewerBench, HeldDownTheFileKeysActOnce) {
    press(viewer_key_word::full_screen);
    viewer->command_key(viewer_key_word::full_screen, true);
    EXPECT_EQ(screen.full_screen_toggles, 1);
    viewer->command_key(key_word::page_up, true);  // the pace keys repeat
    viewer->command_key(key_word::page_up, true);
    EXPECT_EQ(viewer->pace(), 60);
}

TEST_F(ViewerBench, AReplayWaitsForAPauseAndShowsTheRunFromItsFirstPicture) {
    press(viewer_key_word::replay);
    EXPECT_EQ(screen.title, "no run to replay yet");
    run(5);
    press(viewer_key_word::replay);
    EXPECT_EQ(screen.title, "pause first (F1), then F7 replays the run");
    viewer->waiting_for_key();
    press(viewer_key_word::replay);
    EXPECT_EQ(screen.title, "replay: 5 frames, Space pauses, F7 or Esc ends");
    viewer->present_if_due();
    EXPECT_EQ(line_shown(), 1);
    clock.advance(1.0 / 15 + 1e-6);
    viewer->present_if_due();
    EXPECT_EQ(line_shown(), 2);
}

TEST_F(ViewerBench, AKeyTheReplayDoesNotTakeSaysHowToLeaveIt) {
    run(3);
    viewer->waiting_for_key();
    press(viewer_key_word::replay);
    for (std::uint16_t word : {key_word::function_key(1), key_word::function_key(2), key_word::function_key(5)}) {
        screen.title.clear();
        press(word);
        EXPECT_EQ(screen.title, "this is a replay: F7 or Esc goes back to the program");
    }
    viewer->character(0x1E61);
    EXPECT_FALSE(viewer->keys_waiting());  // nothing reached the program
    press(key_word::esc);
    EXPECT_EQ(screen.title, "back to the program");
    press(key_word::function_key(1));
    EXPECT_EQ(viewer->next_key(), key_word::function_key(1));
}

TEST_F(ViewerBench, TheMessageGoesAfterTwoSeconds) {
    viewer->show_message("hello");
    EXPECT_EQ(screen.title, "hello");
    clock.advance(1.9);
    viewer->present_if_due();
    EXPECT_EQ(screen.title, "hello");
    clock.advance(0.2);
    viewer->present_if_due();
    EXPECT_EQ(screen.title, "");
    EXPECT_FALSE(screen.last_had_message);
}

TEST_F(ViewerBench, F12WritesThePictureShownAtFourToThreeWithTheNextFreeNumber) {
    run(4);
    std::filesystem::create_directories("screenshot-0001.png");  // taken
    press(viewer_key_word::screenshot);
    ASSERT_EQ(files.pictures.count("screenshot-0002.png"), 1u);
    EXPECT_EQ(files.picture_w, Viewer::screenshot_w);
    EXPECT_EQ(files.picture_h, Viewer::screenshot_h);
    const std::vector<std::uint8_t>& shot = files.pictures["screenshot-0002.png"];
    EXPECT_EQ(shot[7], 15);  // page pixel 3 of the 4-pixel line, two shot pixels a page pixel
    EXPECT_EQ(shot[8], 0);
    EXPECT_EQ(screen.title, "screenshot-0002.png written");
}

TEST_F(ViewerBench, F8WritesEveryPictureOfTheRunAtThePace) {
    press(viewer_key_word::record);
    EXPECT_EQ(screen.title, "no run to save yet");
    run(6);
    viewer->run_ended();
    press(key_word::page_up);
    press(viewer_key_word::record);
    EXPECT_EQ(files.animation_name, "run-0001.gif");
    EXPECT_EQ(files.animation_pace, 30);
    ASSERT_EQ(files.animation_frames.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(files.animation_frames[i][i], 15) << i;
    EXPECT_EQ(screen.title, "run-0001.gif written (6 frames)");
}

}  // namespace
}  // namespace ondulor
