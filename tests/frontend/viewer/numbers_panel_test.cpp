// The numbers panel: its numbers come from the program's own time loop
// through the raster (no copy of the measurements), a replay shows the
// replayed frame's, it never touches the pages, and it stands where it
// covers no read-out, mark or message.
#include "viewer/viewer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "app/fine_run.h"
#include "app/run.h"
#include "app/time_loop.h"
#include "platform/key_source.h"
#include "test_support.h"
#include "viewer/numbers_panel.h"
#include "viewer/replay_mark.h"
#include "viewer/viewer_keys.h"
#include "viewer_fakes.h"

namespace ondulor {
namespace {

// What a window does with the raster's news: flips, the run, its numbers.
class WindowGlue : public RasterObserver {
public:
    explicit WindowGlue(Viewer& viewer) : viewer_(viewer) {}
    void visual_page_changed() override { viewer_.flipped(); }
    void run_started() override { viewer_.run_started(); }
    void run_ended() override { viewer_.run_ended(); }
    void frame_measured(const FrameNumbers& numbers) override { viewer_.frame_measured(numbers); }

private:
    Viewer& viewer_;
};

// The program's keys one a poll; once they are used up, `look` runs (the
// run stands paused there) and Esc ends the run.
class KeysThenLook : public KeySource {
public:
    KeysThenLook(std::deque<std::uint16_t> words, std::function<void()> look)
        : words_(std::move(words)), look_(std::move(look)) {}
    std::optional<std::uint16_t> poll() override {
        if (!words_.empty()) {
            const std::uint16_t word = words_.front();
            words_.pop_front();
            return word;
        }
        if (look_) std::exchange(look_, nullptr)();
        return key_word::esc;
    }

private:
    std::deque<std::uint16_t> words_;
    std::function<void()> look_;
};

struct PanelBench {
    testing::Surface s{testing::build_data_files()};
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    FakeClock clock;
    FakeScreen screen;
    MemoryFiles files;
    std::unique_ptr<Viewer> viewer = std::make_unique<Viewer>(s.raster, clock, screen, files, s.console);
    WindowGlue glue{*viewer};

    PanelBench() {
        load_fonts(s.g);
        s.raster.set_graphics_mode(true);
        s.raster.add_observer(&glue);
    }
    ~PanelBench() { s.raster.remove_observer(&glue); }
    PanelBench(const PanelBench&) = delete;
    PanelBench& operator=(const PanelBench&) = delete;

    // Process `kind` with its saved values: `frames` frames, then paused, then `look`.
    void run(ProcessKind kind, int frames, const std::function<void()>& look) {
        start_process(*state, kind);
        std::deque<std::uint16_t> words(static_cast<std::size_t>(frames), 0);  // empty polls: the run goes on
        words.push_back(key_word::function_key(1));
        KeysThenLook keys(std::move(words), look);
        RunServices services{s.g, keys, [] {}};
        run_time_loop(*state, services);
    }
    void press(std::uint16_t word) { viewer->command_key(word, false); }
};

// The panel's text as the browser shows it, and one value read back off it.
std::string panel_text(const FrameNumbers& numbers) {
    PanelText text{};
    return std::string(write_numbers_panel(numbers, PanelLetters::unicode, text));
}

double value_after(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    if (at == std::string::npos) return -1.0;
    return std::stod(text.substr(at + label.size()));
}

TEST(NumbersPanel, AFreePacketsFirstFrameShowsTheLeastUncertainty) {
    PanelBench b;
    auto& viewer = b.viewer;
    auto& screen = b.screen;
    b.press(viewer_key_word::numbers);
    bool looked = false;
    // Paused at once: the picture shown is the run's first.
    b.run(ProcessKind::free_movement, 0, [&] {
        looked = true;
        const FrameNumbers* shown = viewer->numbers_shown();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->frame, 0);
        const std::string text = panel_text(*shown);
        EXPECT_NEAR(value_after(text, "Δx·Δp"), least_uncertainty, 0.01 * least_uncertainty) << text;
        EXPECT_NEAR(value_after(text, "norm"), 1.0, 1e-4) << text;
        EXPECT_EQ(text.find("inside"), std::string::npos) << "R, T and inside belong to processes 4, 7 and 8";
        EXPECT_NE(text.find("described grid"), std::string::npos) << text;
        viewer->present_if_due();
        EXPECT_TRUE(screen.last_had_panel);
    });
    EXPECT_TRUE(looked);
}

TEST(NumbersPanel, AReplayPausedAtFrameTenShowsFrameTensNumbers) {
    PanelBench b;
    auto& viewer = b.viewer;
    auto& screen = b.screen;
    // The numbers of frame 10, from a run of the same process without the viewer.
    auto alone = std::make_unique<ProgramState>();
    start_process(*alone, ProcessKind::rectangular_potential);
    for (int i = 0; i < 10; ++i) advance_frame(*alone);
    FrameNumbers tenth;
    measure_frame_numbers(*alone, 10, 0.0, tenth);

    b.press(viewer_key_word::numbers);
    b.run(ProcessKind::rectangular_potential, 20, [&] {
        viewer->waiting_for_key();
        b.press(viewer_key_word::replay);
        b.press(key_word::space);  // paused at the first picture
        for (int i = 0; i < 10; ++i) b.press(key_word::right);
        viewer->present_if_due();
        ASSERT_TRUE(viewer->replaying());
        const FrameNumbers* shown = viewer->numbers_shown();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->frame, 10);
        EXPECT_EQ(shown->time_ns, tenth.time_ns);
        EXPECT_EQ(shown->packet.delta_x, tenth.packet.delta_x);
        EXPECT_EQ(shown->packet.delta_p, tenth.packet.delta_p);
        EXPECT_EQ(shown->reflection, tenth.reflection);
        EXPECT_EQ(shown->inside, tenth.inside);
        EXPECT_TRUE(screen.last_had_panel);
        const std::string text = panel_text(*shown);
        EXPECT_EQ(text.rfind("frame 10\n", 0), 0u) << text;
        EXPECT_NE(text.find("inside"), std::string::npos) << text;
    });
}

TEST(NumbersPanel, ThePanelIsNeverDrawnIntoThePages) {
    // The same run with the panel and without: the pages and the pictures
    // presented stay the same, pixel for pixel.
    PanelBench with;
    PanelBench plain;
    with.press(viewer_key_word::numbers);
    auto pages = std::make_unique<std::array<PagePixels, 3>>();  // page 0, page 1, the picture shown
    with.run(ProcessKind::step_potential, 15, [&] {
        with.viewer->present_if_due();
        EXPECT_TRUE(with.screen.last_had_panel);
        *pages = {with.s.raster.page(0), with.s.raster.page(1), with.screen.last_page};
    });
    plain.run(ProcessKind::step_potential, 15, [&] {
        plain.viewer->present_if_due();
        EXPECT_FALSE(plain.screen.last_had_panel);
        EXPECT_TRUE(plain.s.raster.page(0) == (*pages)[0]);
        EXPECT_TRUE(plain.s.raster.page(1) == (*pages)[1]);
        EXPECT_TRUE(plain.screen.last_page == (*pages)[2]);
    });
}

// Tab again hides it; outside a run there are no numbers to show; a message
// over the picture stands clear of it.
TEST(NumbersPanel, TabTogglesItOutsideARunThereIsNoneAndMessagesStandClear) {
    PanelBench b;
    b.screen.size = {960, 720};
    b.press(viewer_key_word::numbers);
    EXPECT_TRUE(b.viewer->numbers_on());
    EXPECT_EQ(b.viewer->numbers_shown(), nullptr);
    b.run(ProcessKind::rectangular_potential, 3, [&] {
        b.press(viewer_key_word::numbers);
        b.viewer->present_if_due();
        EXPECT_FALSE(b.screen.last_had_panel);
        b.press(viewer_key_word::numbers);
        b.viewer->show_message("this is a replay: F7 or Esc goes back to the program");
        b.viewer->present_if_due();
        ASSERT_TRUE(b.screen.last_had_panel);
        ASSERT_TRUE(b.screen.last_had_message);
        const FakeScreen& sc = b.screen;
        const PictureRect panel = covered(sc.last_panel_place, sc.last_panel.w, sc.last_panel.h);
        const auto [mw, mh] = sc.last_message_size;
        const PictureRect message = covered(sc.last_place, mw, mh);
        ASSERT_GT(message.x + message.w, panel.x) << "a message wide enough to meet the panel";
        EXPECT_GE(message.y, panel.y + panel.h) << "the message stands below the panel";
        const PictureRect r = letterbox(960, 720);
        EXPECT_LE((message.y + message.h - r.y) * screen_height, replay_mark_top * r.h);
    });
    b.viewer->screen_changed();
    b.viewer->present_if_due();
    EXPECT_FALSE(b.screen.last_had_panel);
}

TEST(PanelText, EveryLineFitsTheNarrowPanelInEveryProcessShape) {
    FrameNumbers n;
    n.frame = 4095;
    n.time_ns = 1.5e-5;
    n.norm = n.norm_start = 7.4;
    n.mean_x = -12.345;
    n.packet = {8192, -3.083, 1.414, 0.3536, 137.6, 8.54};
    n.has_regions = true;
    n.grid_name = "described";
    PanelText text{};
    std::string_view lines = write_numbers_panel(n, PanelLetters::screen_font, text);
    int count = 0;
    while (!lines.empty()) {
        const std::size_t end = std::min(lines.find('\n'), lines.size());
        EXPECT_LE(static_cast<int>(end), panel_columns) << lines.substr(0, end);
        lines.remove_prefix(std::min(end + 1, lines.size()));
        ++count;
    }
    EXPECT_EQ(count, 16);
    EXPECT_LE(count, MessagePicture::most_lines);
}

// Beside the picture where a margin holds it, else over the strip right of
// the plot, below the read-outs and above the replay's mark; never where a
// message stands.
TEST(PanelPlace, InTheMarginElseBesideThePlotClearOfReadOutsAndMark) {
    constexpr int w = 8 * panel_columns + 2 * MessagePicture::padding;
    constexpr int h = 16 * 14 + 2 * MessagePicture::padding;
    struct Case {
        int out_w, out_h;
        bool in_margin;
    };
    for (const Case c : {Case{1920, 1080, true}, Case{960, 720, false}, Case{700, 400, false},
                         Case{1280, 960, false}, Case{800, 1200, true}, Case{2560, 1080, true}}) {
        const MessagePlace p = place_panel(c.out_w, c.out_h, w, h);
        const PictureRect box = covered(p, w, h);
        const PictureRect r = letterbox(c.out_w, c.out_h);
        SCOPED_TRACE(std::to_string(c.out_w) + "x" + std::to_string(c.out_h));
        EXPECT_GE(box.x, 0);
        EXPECT_GE(box.y, 0);
        EXPECT_LE(box.x + box.w, c.out_w);
        EXPECT_LE(box.y + box.h, c.out_h);
        EXPECT_EQ(!overlap(box, r), c.in_margin);
        if (c.in_margin) continue;
        // Rows of the page it covers: below the read-outs, above the mark;
        // columns: right of every process's plot (which ends at 505) where
        // the picture is wide enough for that, else against its right edge.
        EXPECT_GE((box.y - r.y) * screen_height, first_message_row * r.h);
        EXPECT_LT((box.y + box.h - r.y) * screen_height, replay_mark_top * r.h);
        if (box.w * screen_width <= 130 * r.w) {
            EXPECT_GT((box.x - r.x) * screen_width, 505 * r.w);
        } else {
            EXPECT_LE(r.x + r.w - (box.x + box.w), r.w / 100);
        }
    }
}

}  // namespace
}  // namespace ondulor
