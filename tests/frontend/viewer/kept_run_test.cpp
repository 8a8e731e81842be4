// The kept run as a front end without a page watch uses it (the browser):
// the replayed picture it shows carries the mark, and what it says changed
// is all a screen needs to redraw, through plays, steps and a second replay.
#include "viewer/kept_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/key_source.h"
#include "viewer/replay_mark.h"
#include "viewer/viewer_keys.h"
#include "viewer_fakes.h"

namespace ondulor {
namespace {

constexpr double frame_seconds = 1.0 / 15;
constexpr double catch_up_seconds = 4.0 / 60;

// Picture i of a run: a box that moves and grows, and a line on row 0 and
// through the mark's band, so that every picture differs there too.
void draw_picture(int i, PagePixels& page) {
    page.fill(0);
    const int x0 = 20 + 7 * (i % 50);
    const int y0 = 40 + 3 * (i % 30);
    for (int y = y0; y < y0 + 20 + i % 40; ++y)
        for (int x = x0; x < x0 + 30 + i % 25; ++x)
            page[static_cast<std::size_t>(y * screen_width + x)] = static_cast<std::uint8_t>(1 + i % 14);
    for (int x = 0; x < i % screen_width; ++x) page[static_cast<std::size_t>(x)] = 15;
    for (int y = replay_mark_top; y < screen_height; ++y)
        page[static_cast<std::size_t>(y * screen_width + 3 * i % screen_width)] = 12;
}

// Files whose animations cannot be made (`refuse`), or fail after `pictures`
// pictures, their finish naming why, as a full disk does.
class FailingFiles : public ViewerFiles {
public:
    bool refuse = false;
    std::size_t pictures = 0;

    HandedFile write_picture(const FileKind&, int, int, const PictureRows&) override { return {"", "unused"}; }
    std::unique_ptr<AnimationWriter> create_animation(const FileKind&, int, std::string& error) override {
        if (refuse) {
            error = "cannot create run-0001.gif: Permission denied";
            return nullptr;
        }
        return std::make_unique<Failing>(pictures);
    }

private:
    class Failing : public AnimationWriter {
    public:
        explicit Failing(std::size_t pictures) : left_(pictures) {}
        std::string name() const override { return "run-0001.gif"; }
        bool add(const PagePixels&) override {
            if (left_ == 0) return false;
            --left_;
            return true;
        }
        void hold(double) override {}
        std::optional<std::string> finish() override { return "run-0001.gif: No space left on device"; }

    private:
        std::size_t left_;
    };
};

struct KeptRunBench : ::testing::Test {
    FakeClock clock;
    std::ostringstream console_text;
    Console console{console_text};
    std::vector<std::string> said;
    KeptRun kept{clock, console, [this](std::string_view text) { said.emplace_back(text); }};
    FontFace face = solid_face();
    std::unique_ptr<PagePixels> page = std::make_unique<PagePixels>();
    std::unique_ptr<PagePixels> drawn = std::make_unique<PagePixels>();     // a screen that redraws the changes
    std::unique_ptr<PagePixels> expected = std::make_unique<PagePixels>();  // the replayed picture, marked whole

    void run(int pictures) {
        kept.run_started();
        for (int i = 1; i <= pictures; ++i) {
            draw_picture(i, *page);
            kept.keep(*page);
            // Frame i is drawn on the hidden page; the next flip shows it.
            FrameNumbers numbers;
            numbers.frame = i;
            kept.frame_measured(numbers);
        }
        kept.run_ended(*page);
    }
    // Shows the replayed picture as the browser does; whether the screen,
    // redrawing only the changed parts, shows it with its mark.
    ::testing::AssertionResult shows_marked(const FontFace* with) {
        const KeptRun::MarkedPicture shown = kept.marked_picture(with);
        for (int k = 0; k < shown.changed.count; ++k) {
            const PageRect& r = shown.changed.rects[static_cast<std::size_t>(k)];
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) {
                    const auto at = static_cast<std::size_t>(y * screen_width + x);
                    (*drawn)[at] = shown.picture[at];
                }
        }
        *expected = kept.replay().picture();
        const ReplayPlayer& replay = kept.replay();
        if (with) draw_replay_mark(*with, {replay.index(), kept.store().size() - 1, replay.paused()}, *expected);
        if (shown.picture != *expected)
            return ::testing::AssertionFailure() << "picture " << replay.index() << " is not the replayed one marked";
        if (*drawn != *expected)
            return ::testing::AssertionFailure() << "picture " << replay.index() << ": a change was not said";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(KeptRunBench, TheReplayedPictureShownIsMarkedAndItsChangesAreAllAScreenRedraws) {
    run(90);
    const FontFace* const replays[] = {&face, nullptr, &face};
    for (const FontFace* with : replays) {
        SCOPED_TRACE(with ? "with a font" : "without a font");
        kept.start_replay(*page, true, frame_seconds);
        ASSERT_TRUE(kept.replaying());
        ASSERT_TRUE(shows_marked(with)) << "the first picture";
        for (int k = 0; k < 30; ++k) {
            // Two or three pictures pass between two shown.
            clock.advance(frame_seconds * (2 + k % 2));
            kept.advance_replay(frame_seconds, catch_up_seconds);
            ASSERT_TRUE(shows_marked(with)) << "poll " << k;
        }
        kept.replay_key(key_word::space, frame_seconds);
        ASSERT_TRUE(shows_marked(with)) << "paused";
        // Back over a whole picture kept whole (every 32nd), and on again.
        for (int k = 0; k < 40; ++k) {
            kept.replay_key(key_word::left, frame_seconds);
            ASSERT_TRUE(shows_marked(with)) << "a step back, " << k;
        }
        for (std::uint16_t step : {key_word::right, key_word::right, key_word::left}) {
            kept.replay_key(step, frame_seconds);
            ASSERT_TRUE(shows_marked(with)) << "a step";
        }
        kept.replay_key(key_word::esc, frame_seconds);
        ASSERT_FALSE(kept.replaying());
    }
}

TEST_F(KeptRunBench, TheNumbersShownAreThoseOfThePictureShown) {
    EXPECT_EQ(kept.numbers_shown(), nullptr) << "before any run";
    kept.run_started();
    FrameNumbers numbers;
    kept.frame_measured(numbers);  // frame 0, drawn before the first flip
    for (long frame = 0; frame < 5; ++frame) {
        draw_picture(static_cast<int>(frame), *page);
        kept.keep(*page);
        ASSERT_NE(kept.numbers_shown(), nullptr);
        EXPECT_EQ(kept.numbers_shown()->frame, frame) << "the flip that shows frame " << frame;
        numbers.frame = frame + 1;
        kept.frame_measured(numbers);
        EXPECT_EQ(kept.numbers_shown()->frame, frame) << "frame " << frame + 1 << " drawn, not shown yet";
    }
    kept.run_ended(*page);
    EXPECT_EQ(kept.numbers_shown(), nullptr) << "after the run";
    kept.start_replay(*page, true, frame_seconds);
    kept.replay_key(key_word::space, frame_seconds);
    for (const auto& [step, frame] : {std::pair{key_word::right, 1L}, {key_word::right, 2L}, {key_word::left, 1L}}) {
        kept.replay_key(step, frame_seconds);
        ASSERT_NE(kept.numbers_shown(), nullptr);
        EXPECT_EQ(kept.numbers_shown()->frame, frame) << "the replay at picture " << kept.replay().index();
    }
}

TEST_F(KeptRunBench, ARecordingThatCannotBeWrittenIsNeverSaidToBeWritten) {
    struct Case {
        const char* what;
        bool refuse;
        std::size_t pictures;  // written before the writer fails
        const char* console;
    };
    const Case cases[] = {
        {"not made", true, 0, "ondulor: recording not written: cannot create run-0001.gif: Permission denied\n"},
        {"failing at once", false, 0, "ondulor: recording not written: run-0001.gif: No space left on device\n"},
        {"failing part of the way", false, 20, "ondulor: recording not written: run-0001.gif: No space left on device\n"},
    };
    run(60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FailingFiles files;
        files.refuse = c.refuse;
        files.pictures = c.pictures;
        console_text.str("");
        said.clear();
        kept.start_recording(files, 15, *page);
        for (int slice = 0; slice < 1000 && kept.recording(); ++slice) {
            clock.advance(0.01);
            kept.continue_recording(KeptRun::recording_slice_seconds);
        }
        EXPECT_FALSE(kept.recording());
        EXPECT_EQ(console_text.str(), c.console);
        for (const std::string& text : said) EXPECT_EQ(text.find("frames)"), std::string::npos) << text;
    }
}

TEST_F(KeptRunBench, AMarkThatComesOrGoesDuringAReplayLeavesNoStalePixels) {
    run(40);
    kept.start_replay(*page, true, frame_seconds);
    const FontFace* faces[] = {nullptr, &face, &face, nullptr, nullptr, &face};
    for (std::size_t k = 0; k < std::size(faces); ++k) {
        clock.advance(frame_seconds * 2);
        kept.advance_replay(frame_seconds, catch_up_seconds);
        ASSERT_TRUE(shows_marked(faces[k])) << "picture shown " << k;
    }
}

}  // namespace
}  // namespace ondulor
