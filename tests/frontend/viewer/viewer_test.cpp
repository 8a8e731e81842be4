// The viewer as a back end drives it, with a fake clock, screen and files:
// which keys it keeps, what a replay shows and says, the files it makes.
#include "viewer/viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "platform/key_source.h"
#include "viewer/pace_setting.h"
#include "viewer/picture_scale.h"
#include "viewer/replay_mark.h"
#include "viewer/viewer_keys.h"
#include "viewer_fakes.h"
#include "scratch_dir.h"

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
        dir = make_scratch_dir(std::string("ondulor-viewer-") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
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
        flips(frames);
    }
    void flips(int frames) {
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
    const std::uint16_t own[] = {key_word::page_up,        key_word::page_down,    viewer_key_word::full_screen,
                                 viewer_key_word::screenshot, viewer_key_word::record, viewer_key_word::replay,
                                 viewer_key_word::help};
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

TEST_F(ViewerBench, AClickOnThePictureIsAPointerPressAtThatPageSpot) {
    viewer->pointer_pressed(419, 709, 1280, 960);
    viewer->pointer_pressed(5, 5, 1200, 960);  // the bar above a letterboxed picture: nothing
    press(key_word::enter);
    viewer->pointer_pressed(1199, 929, 1200, 960);  // the bottom right corner of the picture
    EXPECT_EQ(viewer->next_key(), key_word::pointer_press);
    EXPECT_EQ(viewer->pointer_position().x, 209);
    EXPECT_EQ(viewer->pointer_position().y, 258);
    EXPECT_EQ(viewer->next_key(), key_word::enter);
    EXPECT_EQ(viewer->next_key(), key_word::pointer_press);
    EXPECT_EQ(viewer->pointer_position().x, 639);
    EXPECT_EQ(viewer->pointer_position().y, 349);
    EXPECT_FALSE(viewer->next_key());
    run(3);
    viewer->waiting_for_key();
    press(viewer_key_word::replay);
    viewer->pointer_pressed(419, 709, 1280, 960);
    EXPECT_FALSE(viewer->keys_waiting());  // a replay takes no click either
    EXPECT_EQ(screen.title, "this is a replay: F7 or Esc goes back to the program");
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

TEST_F(ViewerBench, AReplayCarriesItsMarkOverTheKeyLineWithTheFrameAndPaused) {
    const FontFace faces[] = {solid_face(), solid_face()};
    raster->register_fonts(faces);
    raster->select_font("n2");
    run(12);
    viewer->waiting_for_key();
    press(viewer_key_word::replay);
    press(key_word::space);
    for (int i = 0; i < 10; ++i) press(key_word::right);
    viewer->present_if_due();
    EXPECT_EQ(line_shown(), 11);  // the replayed picture itself, above the mark
    for (int y = replay_mark_top; y <= replay_mark_bottom; ++y) EXPECT_NE(screen.last_page[static_cast<std::size_t>(y * screen_width)], 0) << y;
    EXPECT_EQ(screen.last_page[static_cast<std::size_t>(332 * screen_width + 8)], 14);  // "REPLAY" in yellow
    ReplayMarkText text{};
    EXPECT_EQ(replay_mark_text({10, 11, true}, text), "REPLAY  frame 10 of 11  paused   Space-play  Left/Right-step  F7/ESC-back");
    EXPECT_EQ(replay_mark_text({3, 11, false}, text), "REPLAY  frame 3 of 11   Space-pause  F7/ESC-back");
    // The pages themselves never carry it.
    EXPECT_EQ(raster->page(raster->visual_page())[static_cast<std::size_t>(332 * screen_width + 8)], 0);
    press(key_word::esc);
    viewer->present_if_due();
    EXPECT_EQ(screen.last_page[static_cast<std::size_t>(332 * screen_width + 8)], 0);
}

TEST_F(ViewerBench, AMessageOverThePictureStandsBelowTheReadOutsAndAboveTheMark) {
    const FontFace faces[] = {solid_face(), solid_face()};
    raster->register_fonts(faces);
    raster->select_font("n2");
    run(2);
    viewer->show_message("15 frames/s");
    viewer->present_if_due();
    ASSERT_TRUE(screen.last_had_message);
    // The page rows its top and bottom window rows show.
    const int top_row = source_of(screen.last_place.y, 960, screen_height);
    const int bottom_row = source_of(screen.last_place.y + 24 * screen.last_place.scale - 1, 960, screen_height);
    EXPECT_GE(top_row, first_message_row);
    EXPECT_LT(bottom_row, replay_mark_top);
    screen.size = {1200, 960};  // a bar above the picture
    viewer->show_message("15 frames/s");
    viewer->present_if_due();
    EXPECT_LT(screen.last_place.y + 24 * screen.last_place.scale, 30);
}

TEST_F(ViewerBench, F10ShowsTheWindowsKeysUntilAnotherKeyOrF10) {
    press(viewer_key_word::help);
    EXPECT_EQ(screen.title.rfind("keys: PageUp/PageDown pace, F7 replay", 0), 0u) << screen.title;
    clock.advance(5.0);
    viewer->present_if_due();
    EXPECT_FALSE(screen.title.empty());  // longer than a passing message
    press(key_word::function_key(1));
    EXPECT_EQ(screen.title, "");  // any other key takes them away ...
    EXPECT_EQ(viewer->next_key(), key_word::function_key(1));  // ... and acts
    press(viewer_key_word::help);
    press(viewer_key_word::help);
    EXPECT_EQ(screen.title, "");
    EXPECT_FALSE(viewer->keys_waiting());
}

TEST_F(ViewerBench, TheFirstStartShowsTheWindowsKeysOnceTheFontsAreThere) {
    const std::filesystem::path settings = dir / "config" / "settings";
    viewer->keep_pace_in(settings);
    viewer->picture_shown();
    EXPECT_FALSE(screen.title.empty());
    viewer->present_if_due();
    EXPECT_FALSE(screen.last_had_message);  // no font yet: the title says it alone
    const FontFace faces[] = {solid_face(), solid_face()};
    raster->register_fonts(faces);
    raster->select_font("n2");
    clock.advance(0.1);
    viewer->screen_changed();
    viewer->present_if_due();
    EXPECT_TRUE(screen.last_had_message);
    EXPECT_TRUE(std::filesystem::exists(settings));
    // The next start does not.
    Viewer next(*raster, clock, screen, files, console);
    screen.title.clear();
    next.keep_pace_in(settings);
    next.picture_shown();
    EXPECT_EQ(screen.title, "");
}

// A script's pace holds from when it comes and is said, but the settings keep
// the student's pace; PageUp after it goes on from the script's pace.
TEST_F(ViewerBench, AScriptsPaceHoldsAndIsSaid_butIsNotKeptForTheNextStart) {
    const std::filesystem::path settings = dir / "config" / "settings";
    viewer->keep_pace_in(settings);
    viewer->choose_pace(120);
    EXPECT_EQ(viewer->pace(), 120);
    EXPECT_EQ(screen.title, "120 frames/s");
    EXPECT_EQ(read_pace(settings).frames_per_second, default_pace);
    press(key_word::page_up);
    EXPECT_EQ(viewer->pace(), 240);
    EXPECT_EQ(read_pace(settings).frames_per_second, 240);
}

// Tab's panel stays on for the next start, and off once Tab hides it.
TEST_F(ViewerBench, TheNumbersPanelIsKeptForTheNextStart) {
    const std::filesystem::path settings = dir / "config" / "settings";
    viewer->keep_pace_in(settings);
    EXPECT_FALSE(viewer->numbers_on());
    press(viewer_key_word::numbers);
    EXPECT_TRUE(read_pace(settings).numbers);
    Viewer next(*raster, clock, screen, files, console);
    next.keep_pace_in(settings);
    EXPECT_TRUE(next.numbers_on());
    next.command_key(viewer_key_word::numbers, false);
    Viewer third(*raster, clock, screen, files, console);
    third.keep_pace_in(settings);
    EXPECT_FALSE(third.numbers_on());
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

TEST_F(ViewerBench, AConsoleLineShowsWithoutTheProgramsName) {
    viewer->console_said("ondulor: fine grid: 4096 points");
    EXPECT_EQ(screen.title, "fine grid: 4096 points");
    screen.title.clear();
    viewer->console_said("ondulor: ");  // nothing left to say
    EXPECT_EQ(screen.title, "");
}

TEST_F(ViewerBench, F12WritesThePictureShownAtFourToThreeWithTheNextFreeNumber) {
    run(4);
    files.pictures["screenshot-0001.png"];  // taken
    press(viewer_key_word::screenshot);
    ASSERT_EQ(files.pictures.count("screenshot-0002.png"), 1u);
    EXPECT_EQ(files.picture_w, Viewer::screenshot_w);
    EXPECT_EQ(files.picture_h, Viewer::screenshot_h);
    const std::vector<std::uint8_t>& shot = files.pictures["screenshot-0002.png"];
    EXPECT_EQ(shot[7], 15);  // page pixel 3 of the 4-pixel line, two shot pixels a page pixel
    EXPECT_EQ(shot[8], 0);
    EXPECT_EQ(screen.title, "screenshot-0002.png written");
}

TEST_F(ViewerBench, F8WritesEveryPictureOfTheRunAtThePaceASliceAtATime) {
    press(viewer_key_word::record);
    EXPECT_EQ(screen.title, "no run to save yet");
    run(60);
    viewer->run_ended();
    press(key_word::page_up);
    files.clock = &clock;
    files.seconds_a_picture = 0.001;  // four pictures a slice
    press(viewer_key_word::record);
    EXPECT_EQ(screen.title, "writing the run as a GIF: 0 %");
    EXPECT_EQ(files.animation_name, "run-0001.gif");
    EXPECT_EQ(files.animation_pace, 30);
    viewer->present_if_due();
    EXPECT_EQ(files.animation_frames.size(), 4u);  // the window is live between slices
    EXPECT_GT(viewer->waiting_for_key(), 0.0);
    EXPECT_LT(viewer->waiting_for_key(), 0.002);  // and comes back soon for the next
    press(key_word::function_key(1));
    EXPECT_EQ(viewer->next_key(), key_word::function_key(1));  // keys still reach the program
    int slices = 1;
    while (screen.title.find("written") == std::string::npos && slices < 100) {
        viewer->present_if_due();
        ++slices;
    }
    EXPECT_EQ(slices, 15);
    EXPECT_EQ(screen.title, "run-0001.gif written (60 frames)");
    ASSERT_EQ(files.animation_frames.size(), 60u);
    for (std::size_t i = 0; i < 60; ++i) EXPECT_EQ(files.animation_frames[i][i], 15) << i;
}

// Frame i of a run (from 1) is a line i pixels long on row 0.
bool shows_frame(const PagePixels& picture, std::size_t i) {
    return picture[i - 1] == 15 && picture[i] == 0;
}

// F8 after a run of 40 frames, its writer taking a millisecond a picture.
void record_a_run_of_forty(ViewerBench& b) {
    b.run(40);
    b.viewer->run_ended();
    b.files.clock = &b.clock;
    b.files.seconds_a_picture = 0.001;
    b.press(viewer_key_word::record);
}

// The first file holds the run of forty, picture for picture.
void expect_the_run_of_forty(const MemoryFiles& files) {
    ASSERT_GE(files.animation_frames.size(), 40u);
    for (std::size_t i = 1; i <= 40; ++i) EXPECT_TRUE(shows_frame(files.animation_frames[i - 1], i)) << i;
}

// A new run does not wait for the file of the one before: the recording
// goes on a slice at a time with the old run's pictures while the new run
// keeps its own, and the window's closing finishes what is left.
TEST_F(ViewerBench, ARecordingUnderWayGoesOnThroughANewRunAndIsFinishedAtTheEnd) {
    record_a_run_of_forty(*this);
    viewer->present_if_due();
    press(viewer_key_word::record);
    EXPECT_EQ(screen.title.rfind("still writing the run", 0), 0u) << screen.title;
    viewer->run_started();
    EXPECT_LT(files.animation_frames.size(), 40u) << "the new run waited for the file";
    flips(8);
    for (int slice = 0; slice < 100 && screen.title.find("written") == std::string::npos; ++slice)
        viewer->present_if_due();
    EXPECT_EQ(screen.title, "run-0001.gif written (40 frames)");
    EXPECT_EQ(files.animation_frames.size(), 40u);
    expect_the_run_of_forty(files);
    viewer->run_ended();
    press(viewer_key_word::record);
    viewer.reset();  // the window closes
    ASSERT_EQ(files.animation_frames.size(), 40u + 8u);
    for (std::size_t i = 1; i <= 8; ++i) EXPECT_TRUE(shows_frame(files.animation_frames[40 + i - 1], i)) << i;
    EXPECT_EQ(files.pictures.count("run-0002.gif"), 1u);
}

// A recording still going when a second new run begins is finished then,
// with its own run's pictures.
TEST_F(ViewerBench, ARecordingThatOutlivesOneNewRunIsFinishedAtTheNext) {
    record_a_run_of_forty(*this);
    run(3);
    run(5);
    EXPECT_EQ(files.animation_frames.size(), 40u);
    expect_the_run_of_forty(files);
    EXPECT_EQ(files.pictures.count("run-0001.gif"), 1u);
}

}  // namespace
}  // namespace ondulor
