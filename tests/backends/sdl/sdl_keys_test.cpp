// SDL's keys as key words: the same words the browser's keyboard gives for
// the same physical keys and characters.
#include "sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/key_source.h"
#include "viewer/viewer_keys.h"

namespace ondulor {
namespace {

struct CommandCase {
    SDL_Scancode code;
    bool num_lock;
    std::optional<std::uint16_t> word;
};

TEST(SdlKeys, CommandKeysGiveTheirWordAtOnce) {
    const CommandCase cases[] = {
        {SDL_SCANCODE_F1, true, key_word::function_key(1)},
        {SDL_SCANCODE_F5, true, key_word::function_key(5)},
        {SDL_SCANCODE_F10, true, key_word::function_key(10)},
        {SDL_SCANCODE_F7, true, viewer_key_word::replay},
        {SDL_SCANCODE_F8, true, viewer_key_word::record},
        {SDL_SCANCODE_F11, true, viewer_key_word::full_screen},
        {SDL_SCANCODE_F12, true, viewer_key_word::screenshot},
        {SDL_SCANCODE_ESCAPE, true, key_word::esc},
        {SDL_SCANCODE_RETURN, true, key_word::enter},
        {SDL_SCANCODE_KP_ENTER, true, key_word::enter},
        {SDL_SCANCODE_SPACE, true, key_word::space},
        {SDL_SCANCODE_BACKSPACE, true, key_word::backspace},
        {SDL_SCANCODE_TAB, true, key_word::tab},
        {SDL_SCANCODE_UP, true, key_word::up},
        {SDL_SCANCODE_LEFT, true, key_word::left},
        {SDL_SCANCODE_PAGEUP, true, key_word::page_up},
        {SDL_SCANCODE_DELETE, true, key_word::del},
        // Without Num Lock the keypad is the cursor block; with it, digits.
        {SDL_SCANCODE_KP_8, false, key_word::up},
        {SDL_SCANCODE_KP_7, false, key_word::home},
        {SDL_SCANCODE_KP_3, false, key_word::page_down},
        {SDL_SCANCODE_KP_PERIOD, false, key_word::del},
        {SDL_SCANCODE_KP_8, true, std::nullopt},
        {SDL_SCANCODE_KP_PERIOD, true, std::nullopt},
        // Character keys wait for their text.
        {SDL_SCANCODE_A, true, std::nullopt},
        {SDL_SCANCODE_1, true, std::nullopt},
        {SDL_SCANCODE_LSHIFT, true, std::nullopt},
    };
    for (const CommandCase& c : cases)
        EXPECT_EQ(command_key_word(c.code, c.num_lock), c.word) << SDL_GetScancodeName(c.code) << ", num lock "
                                                                << c.num_lock;
}

struct TextCase {
    SDL_Scancode key;       // the physical key pressed before the text
    std::string_view text;  // what SDL's text event carries (UTF-8)
    std::vector<std::uint16_t> words;
};

TEST(SdlKeys, CharactersTakeTheLayoutsTextAndThePhysicalKeysScanCode) {
    const TextCase cases[] = {
        {SDL_SCANCODE_A, "a", {0x1E61}},
        {SDL_SCANCODE_A, "A", {0x1E41}},
        {SDL_SCANCODE_1, "1", {0x0231}},
        {SDL_SCANCODE_1, "!", {0x0221}},
        {SDL_SCANCODE_MINUS, "-", {0x0C2D}},
        {SDL_SCANCODE_PERIOD, ".", {0x342E}},
        {SDL_SCANCODE_KP_5, "5", {0x0635}},  // keypad digits are the digit keys
        {SDL_SCANCODE_KP_PERIOD, ".", {0x342E}},
        {SDL_SCANCODE_KP_MINUS, "-", {0x4A2D}},
        {SDL_SCANCODE_KP_PLUS, "+", {0x4E2B}},
        {SDL_SCANCODE_Q, "a", {0x1061}},               // another layout: the character typed, the key's scan code
        {SDL_SCANCODE_APOSTROPHE, "\xC3\xA4", {0x28E4}},  // ä arrives as Latin-1 0xE4
        {SDL_SCANCODE_UNKNOWN, "E", {0x1245}},          // no key known (an input method): the US key of the character
        {SDL_SCANCODE_UNKNOWN, "ab", {0x1E61, 0x3062}},
        {SDL_SCANCODE_UNKNOWN, "\xE2\x82\xAC", {}},     // € has no place on this keyboard
        {SDL_SCANCODE_UNKNOWN, "\xE2\x82\xAC" "a", {0x1E61}},
        {SDL_SCANCODE_SPACE, " ", {}},                  // Space came as a command key
        {SDL_SCANCODE_UNKNOWN, "\x7F", {}},
    };
    for (const TextCase& c : cases) {
        std::vector<std::uint16_t> words;
        const int scan = c.key == SDL_SCANCODE_UNKNOWN ? 0 : pc_scan_of_character_key(c.key);
        text_key_words(std::string(c.text).c_str(), scan, [&](std::uint16_t w) { words.push_back(w); });
        EXPECT_EQ(words, c.words) << "text " << c.text;
    }
}

}  // namespace
}  // namespace ondulor
