#include "web/browser_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/key_source.h"

namespace ondulor {
namespace {

struct KeyCase {
    std::string_view code;  // KeyboardEvent.code: the physical key
    std::string_view key;   // KeyboardEvent.key: what it types or does
    std::optional<std::uint16_t> word;
};

// What the window's keyboard gives for the same key.
TEST(BrowserKeys, SameWordsAsTheDesktop) {
    const KeyCase cases[] = {
        {"F1", "F1", key_word::function_key(1)},
        {"F5", "F5", key_word::function_key(5)},
        {"F10", "F10", key_word::function_key(10)},
        {"F3", "Unidentified", key_word::function_key(3)},  // named by the physical key
        {"Escape", "Escape", key_word::esc},
        {"Enter", "Enter", key_word::enter},
        {"NumpadEnter", "Enter", key_word::enter},
        {"Space", " ", key_word::space},
        {"Backspace", "Backspace", key_word::backspace},
        {"Tab", "Tab", key_word::tab},
        {"ArrowUp", "ArrowUp", key_word::up},
        {"ArrowLeft", "ArrowLeft", key_word::left},
        {"Delete", "Delete", key_word::del},
        {"KeyA", "a", 0x1E61},
        {"KeyA", "A", 0x1E41},
        {"KeyE", "E", 0x1245},
        {"Digit1", "1", 0x0231},
        {"Digit1", "!", 0x0221},
        {"Minus", "-", 0x0C2D},
        {"Period", ".", 0x342E},
        {"Numpad5", "5", 0x0635},           // keypad digits are the digit keys
        {"NumpadDecimal", ".", 0x342E},
        {"Numpad8", "ArrowUp", key_word::up},  // without Num Lock: the cursor block
        {"Numpad7", "Home", key_word::home},
        {"NumpadDecimal", "Delete", key_word::del},
        {"NumpadSubtract", "-", 0x4A2D},
        {"NumpadAdd", "+", 0x4E2B},
        {"KeyQ", "a", 0x1061},              // another layout: the character typed, the key's scan code
        {"Quote", "\xC3\xA4", 0x28E4},      // ä arrives as Latin-1 0xE4
        {"", "E", 0x1245},                  // no physical key (an on-screen key): the US key of the character
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(browser_key_word(c.code, c.key), c.word) << "code " << c.code << ", key " << c.key;
}

TEST(BrowserKeys, NothingForKeysTheProgramHasNoUseFor) {
    const KeyCase cases[] = {
        {"ShiftLeft", "Shift", std::nullopt},
        {"CapsLock", "CapsLock", std::nullopt},
        {"BracketLeft", "Dead", std::nullopt},
        {"KeyE", "\xE2\x82\xAC", std::nullopt},  // € is beyond Latin-1
        {"F11", "F11", std::nullopt},            // the browser's full screen
        {"F12", "F12", std::nullopt},
        {"PageUp", "PageUp", std::nullopt},      // the page's pace keys
        {"PageDown", "PageDown", std::nullopt},
        {"", "", std::nullopt},
        {"KeyA", "ab", std::nullopt},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(browser_key_word(c.code, c.key), c.word) << "code " << c.code << ", key " << c.key;
}

// A click or tap on the picture, as the page queues it, is a place on the
// page; anything else, or a place off the page, is none.
TEST(BrowserKeys, PointerPlacesOnThePage) {
    struct Case {
        std::string_view code, key;
        std::optional<std::pair<int, int>> at;
    };
    const Case cases[] = {
        {"Pointer", "0,0", std::pair{0, 0}},     {"Pointer", "639,349", std::pair{639, 349}},
        {"Pointer", "209,258", std::pair{209, 258}}, {"Pointer", "640,0", std::nullopt},
        {"Pointer", "0,350", std::nullopt},      {"Pointer", "-1,5", std::nullopt},
        {"Pointer", "5", std::nullopt},          {"Pointer", "5,", std::nullopt},
        {"Pointer", "1.5,2", std::nullopt},      {"KeyA", "1,2", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto at = browser_pointer(c.code, c.key);
        ASSERT_EQ(at.has_value(), c.at.has_value()) << c.code << " " << c.key;
        if (at) {
            EXPECT_EQ(at->x, c.at->first) << c.key;
            EXPECT_EQ(at->y, c.at->second) << c.key;
        }
    }
    EXPECT_EQ(browser_key_word("Pointer", "1,2"), std::nullopt);
}

}  // namespace
}  // namespace ondulor
