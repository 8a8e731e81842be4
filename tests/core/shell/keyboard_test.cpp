/*
 * Checks the way from a key press to the numbers a screen acts on. A KeySource is polled for a
 * 16-bit key word or nothing, and the reading functions split that word into scan code and
 * character, either at once or after waiting. A key script is parsed into steps, which
 * ScriptKeySource then plays as a source of its own, passing over to a window's source when there
 * is one. Small sources defined inside the tests play the window: they count the calls made to
 * them or answer at a chosen poll.
 */
#include "shell/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless/png_file.h"
#include "platform/script_keys.h"
#include "platform/key_script.h"
#include "test_support.h"

namespace ondulor {
namespace {

// The high byte of the word is the scan code and the low byte is read as a signed character:
// 0x10E1 gives 16 and 0xE1 = 225 - 256 = -31. Characters from 128 up therefore arrive as negative
// numbers.
TEST(Keyboard, SplitsScanAndSignExtendedCharacter) {
    struct Case {
        std::uint16_t word;
        std::int16_t scan, ascii;
    };
    const Case cases[] = {
        {key_word::enter, 28, 13}, {key_word::esc, 1, 27},   {key_word::up, 72, 0},
        {key_word::function_key(9), 67, 0}, {0x10E1, 16, -31}, {0x0280, 2, -128}, {0x39FF, 57, -1},
    };
    for (const Case& c : cases) {
        testing::ListKeys keys({c.word}, false);
        // No case expects -5, so an output that was never written shows up.
        std::int16_t scan_code = -5, ascii = -5;
        read_key_nowait(keys, scan_code, ascii);
        EXPECT_EQ(scan_code, c.scan) << std::hex << c.word;
        EXPECT_EQ(ascii, c.ascii) << std::hex << c.word;
    }
}

TEST(Keyboard, NoKeyWaiting_reportsZerosAtOnce) {
    testing::ListKeys keys({}, false);
    std::int16_t scan_code = 7, ascii = 7;
    read_key_nowait(keys, scan_code, ascii);
    EXPECT_EQ(scan_code, 0);
    EXPECT_EQ(ascii, 0);
    // A single poll: this reader comes back without waiting for a key.
    EXPECT_EQ(keys.polls, 1);
}

TEST(Keyboard, WaitingReadPollsUntilAKeyComes) {
    KeyScript script = parse_key_script("wait:3 F5");
    ASSERT_EQ(script.error, "");
    class Scripted : public KeySource {
    public:
        explicit Scripted(int empties) : empties_(empties) {}
        std::optional<std::uint16_t> poll() override {
            ++polls;
            // The count is compared before it is lowered, so 3 gives three empty polls and the
            // fourth brings the key.
            if (empties_-- > 0) return std::nullopt;
            return key_word::function_key(5);
        }
        void idle() override { ++idles; }
        int polls = 0, idles = 0;

    private:
        int empties_;
    } keys(3);
    std::int16_t scan_code = 0, ascii = 0;
    read_key_wait(keys, scan_code, ascii);
    EXPECT_EQ(scan_code, scan::f5);
    EXPECT_EQ(keys.polls, 4);
    // One idle call after each empty poll and none after the key.
    EXPECT_EQ(keys.idles, 3);
}

TEST(Keyboard, WaitingReadGivesZerosWhenTheKeyboardIsGone) {
    class Closed : public KeySource {
    public:
        std::optional<std::uint16_t> poll() override { return std::nullopt; }
        // This is what ends the wait: poll never brings a key, so a reader that did not ask gone()
        // would loop for good.
        bool gone() const override { return true; }
    } keys;
    std::int16_t scan_code = 7, ascii = 7;
    read_key_wait(keys, scan_code, ascii);
    EXPECT_EQ(scan_code, 0);
    EXPECT_EQ(ascii, 0);
}

// A script typed into a window: when the window is closed the script is
// gone too, even with keys still to type, and types nothing more.
TEST(KeyScript, IsGoneWithTheSourceItHandsOverTo) {
    class Window : public KeySource {
    public:
        // Would hand out Enter if it were asked; the empty polls below show that nothing is taken
        // from a window once it is closed.
        std::optional<std::uint16_t> poll() override { return key_word::enter; }
        // Closed by the second service call, which falls in the script's second poll: F1 still
        // comes through, F2 does not.
        void service() override { closed = ++services == 2; }
        bool gone() const override { return closed; }
        int services = 0;
        bool closed = false;
    } window;
    testing::Surface s;
    const KeyScript script = parse_key_script("F1 F2 F3");
    ASSERT_EQ(script.error, "");
    ScriptKeySource keys(script, s.raster, s.console, &window, 0, write_page_png);
    EXPECT_EQ(keys.poll(), key_word::function_key(1));
    EXPECT_FALSE(keys.gone());
    EXPECT_EQ(keys.poll(), std::nullopt);
    EXPECT_TRUE(keys.gone());
    EXPECT_EQ(keys.poll(), std::nullopt);
    // The script ended because its window closed, and that must not be reported as running past
    // the poll limit.
    EXPECT_FALSE(keys.past_poll_limit());
}

// A student who presses a key while the address's script waits takes over at
// once: the key acts, and the rest of the script is dropped.
TEST(KeyScript, AKeyDuringAWaitEndsTheScriptAndActs) {
    class Window : public KeySource {
    public:
        std::optional<std::uint16_t> poll() override {
            // Polls 1 to 3 are empty and fall into the script's wait, the fourth brings the key
            // that breaks it off, and the sixth shows that the window is still being asked
            // afterwards.
            if (++polls == 4) return key_word::down;
            if (polls == 6) return key_word::pointer_press;
            return std::nullopt;
        }
        PagePoint pointer_position() const override { return {7, 8}; }
        int polls = 0;
    } window;
    testing::Surface s;
    // The wait is far longer than the test, so only the key pressed in the window can end it.
    const KeyScript script = parse_key_script("F1 wait:2147483647 F2");
    ASSERT_EQ(script.error, "");
    ScriptKeySource keys(script, s.raster, s.console, &window, 0, write_page_png);
    EXPECT_EQ(keys.poll(), key_word::function_key(1));  // typing keys does not look at the window
    EXPECT_EQ(window.polls, 0);
    EXPECT_EQ(keys.poll(), std::nullopt);
    EXPECT_EQ(keys.poll(), std::nullopt);
    EXPECT_EQ(keys.poll(), std::nullopt);
    EXPECT_EQ(keys.poll(), key_word::down);
    EXPECT_TRUE(keys.finished());
    EXPECT_EQ(keys.poll(), std::nullopt);  // F2 is dropped: the window's keys from now on
    EXPECT_EQ(keys.poll(), key_word::pointer_press);
    // The place of a press comes from the window as well, once the script has passed over to it.
    EXPECT_EQ(keys.pointer_position().x, 7);
    EXPECT_EQ(keys.pointer_position().y, 8);
}

TEST(KeyScript, TokensBecomeKeysWaitsAndSnaps) {
    // Named keys, single characters and quoted texts all become keys; a quoted text gives one key
    // per character, its blank included. The quote at the end has a blank after it and so stands
    // alone.
    const KeyScript script = parse_key_script("  Enter\tEsc Space Backspace Up Down Left Right F1 F10 "
                                              "e E . \"1.5\" \"a b\" wait:3 snap:m.png \" ");
    ASSERT_EQ(script.error, "");
    // Scan code in the high byte, character in the low one: e and E share 0x12 and differ only in
    // the character, 0x65 and 0x45.
    const std::vector<std::uint16_t> keys_expected = {
        0x1C0D, 0x011B, 0x3920, 0x0E08, 0x4800, 0x5000, 0x4B00, 0x4D00, 0x3B00, 0x4400,
        0x1265, 0x1245, 0x342E, 0x0231, 0x342E, 0x0635, 0x1E61, 0x3920, 0x3062};
    std::vector<std::uint16_t> keys;
    long waits = -1;
    std::string snap;
    for (const ScriptStep& step : script.steps) {
        if (auto* k = std::get_if<ScriptKey>(&step)) keys.push_back(k->word);
        if (auto* w = std::get_if<ScriptWait>(&step)) waits = w->polls;
        if (auto* p = std::get_if<ScriptSnap>(&step)) snap = p->path;
    }
    // One more than the list, for the lone quote checked after the loop. The assertion also keeps
    // the loop from indexing past the end.
    ASSERT_EQ(keys.size(), keys_expected.size() + 1);
    for (std::size_t i = 0; i < keys_expected.size(); ++i) EXPECT_EQ(keys[i], keys_expected[i]) << i;
    EXPECT_EQ(keys.back(), 0x2822);  // a lone double quote is typed as itself
    EXPECT_EQ(waits, 3);
    EXPECT_EQ(snap, "m.png");
}

TEST(KeyScript, PointsArePlacesOnThePage) {
    // The first two points are opposite corners of the 640 × 350 page and both are accepted; one
    // step further, 640 or 350, is refused.
    const KeyScript script = parse_key_script("point:0,0 point:639,349 point:200,258");
    ASSERT_EQ(script.error, "");
    const PagePoint want[] = {{0, 0}, {639, 349}, {200, 258}};
    ASSERT_EQ(script.steps.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto* point = std::get_if<ScriptPoint>(&script.steps[i]);
        ASSERT_NE(point, nullptr) << i;
        EXPECT_EQ(point->at.x, want[i].x) << i;
        EXPECT_EQ(point->at.y, want[i].y) << i;
    }
}

// A script's point: reaches the screen as a pointer press at its place; the
// readers of screens without a layout pass over it as no key.
TEST(KeyScript, PointIsAPointerPressThatOnlyTheLayoutReaderSees) {
    testing::Surface s;
    const KeyScript script = parse_key_script("point:12,34 point:5,6 F1");
    ASSERT_EQ(script.error, "");
    ScriptKeySource keys(script, s.raster, s.console, nullptr, 0, write_page_png);
    std::int16_t scan_code = 7, ascii = 7;
    PagePoint where;
    // This reader also hands over the place of the press, which stands apart from the key word and
    // its scan code.
    read_input_nowait(keys, scan_code, ascii, where);
    EXPECT_EQ(scan_code, scan::pointer);
    EXPECT_EQ(ascii, 0);
    EXPECT_EQ(where.x, 12);
    EXPECT_EQ(where.y, 34);
    // Takes the second point from the script and reports it as no key, so the waiting read after
    // it finds F1.
    read_key_nowait(keys, scan_code, ascii);
    EXPECT_EQ(scan_code, 0);
    EXPECT_EQ(ascii, 0);
    read_key_wait(keys, scan_code, ascii);
    EXPECT_EQ(scan_code, scan::f1);
}

// A pace has to be one of the fixed steps: 15 is taken, while 16 is refused and not rounded to a
// neighbour. "max" stands for 480 and is matched in lower case only.
TEST(KeyScript, PacesAreTheSteps_maxTheFastest) {
    const struct {
        const char* token;
        int frames_per_second;  // 0: refused
    } cases[] = {
        {"pace:4", 4},    {"pace:15", 15}, {"pace:120", 120}, {"pace:480", 480}, {"pace:max", 480},
        {"pace:", 0},     {"pace:16", 0},  {"pace:0", 0},     {"pace:-15", 0},   {"pace:15x", 0},
        {"pace:960", 0},  {"pace:MAX", 0}, {"pace: 15", 0},   {"pace:+15", 0},
    };
    for (const auto& c : cases) {
        const KeyScript script = parse_key_script(c.token);
        if (c.frames_per_second == 0) {
            EXPECT_NE(script.error.find("bad pace in key script"), std::string::npos) << c.token;
            // A refused script has no pace to look at, so the checks below are skipped.
            continue;
        }
        ASSERT_EQ(script.error, "") << c.token;
        ASSERT_EQ(script.steps.size(), 1u) << c.token;
        const auto* pace = std::get_if<ScriptPace>(&script.steps[0]);
        ASSERT_NE(pace, nullptr) << c.token;
        EXPECT_EQ(pace->frames_per_second, c.frames_per_second) << c.token;
    }
}

// A pace goes to the source that shows the run, when the script reaches it,
// and takes no poll; headless there is none, and the keys are the same.
TEST(KeyScript, APaceGoesToTheWindowWhenReached_headlessItIsPassedOver) {
    class Window : public KeySource {
    public:
        std::optional<std::uint16_t> poll() override { return std::nullopt; }
        void choose_pace(int frames_per_second) override { paces.push_back(frames_per_second); }
        std::vector<int> paces;
    } window;
    testing::Surface s;
    const KeyScript script = parse_key_script("pace:240 Space wait:1 pace:max pace:4 Enter");
    ASSERT_EQ(script.error, "");
    ScriptKeySource keys(script, s.raster, s.console, &window, 0, write_page_png);
    // The pace is passed on within the same poll that returns Space; it does not use up a poll of
    // its own.
    EXPECT_EQ(keys.poll(), key_word::space);
    EXPECT_EQ(window.paces, std::vector<int>{240});
    EXPECT_EQ(keys.poll(), std::nullopt);
    EXPECT_EQ(window.paces, std::vector<int>{240});  // not before the wait is over
    EXPECT_EQ(keys.poll(), key_word::enter);
    // Both paces after the wait are passed on, in their order, before Enter comes out of the same
    // poll.
    EXPECT_EQ(window.paces, (std::vector<int>{240, 480, 4}));
    // Space, the empty poll of the wait, and Enter; the three paces add nothing.
    EXPECT_EQ(keys.polls(), 3);

    ScriptKeySource headless(script, s.raster, s.console, nullptr, 0, write_page_png);
    EXPECT_EQ(headless.poll(), key_word::space);
    EXPECT_EQ(headless.poll(), std::nullopt);
    EXPECT_EQ(headless.poll(), key_word::enter);
    // With no window to pass over to, a script that has run out gives Esc.
    EXPECT_EQ(headless.poll(), key_word::esc);
}

TEST(KeyScript, UnknownTokensAreRefused) {
    // Missing numbers, places just off the page, a sign, a doubled comma and trailing characters
    // each make a point invalid.
    for (const char* bad : {"point:", "point:1", "point:640,0", "point:0,350", "point:-1,2", "point:1,2x",
                            "point:1,,2", "point:,2", "point:1,"}) {
        EXPECT_NE(parse_key_script(bad).error, "") << bad;
    }
    // Key names are matched by case, so "enter" is refused where "Enter" is a key. Function keys
    // end at F10, and several letters need closed quotes around them.
    for (const char* bad : {"enter", "F11", "wait:", "wait:-1", "wait:3x", "snap:", "ab", "\"open", "Ctrl"}) {
        EXPECT_NE(parse_key_script(bad).error, "") << bad;
    }
    // A script without tokens is valid and simply has no steps, whether it is empty or holds just
    // blanks and line ends.
    EXPECT_EQ(parse_key_script("").error, "");
    EXPECT_TRUE(parse_key_script(" \n ").steps.empty());
}

}  // namespace
}  // namespace ondulor
