#pragma once
// Keys of the browser as PC key words, the same words the window's keyboard
// gives: function, cursor and editing keys by the physical key, characters as
// the student's layout types them, with the scan code of the key that typed
// them (keypad digits are digits, as on the desktop; without Num Lock the
// browser reports the keypad as the cursor block, and so do we).
//
// The browser names a key twice: `code`, the physical key on a US layout
// ("KeyA", "Digit1", "Numpad1", "F1", "ArrowUp"), and `key`, what it means
// now: the character typed (UTF-8) or a name ("Enter", "ArrowUp", "Home").
// Plain text with nothing to do in a browser: no browser header is needed,
// and the desktop tests check it.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/key_source.h"

namespace ondulor {

// The key word of a key press, or nothing for a key the program has no use
// for (modifiers, dead keys, characters beyond Latin-1) and for the page's
// own keys (PageUp and PageDown set the pace, F11 and F12 stay the browser's).
std::optional<std::uint16_t> browser_key_word(std::string_view code, std::string_view key);

// The page hands a click or tap on the picture over in the same queue as the
// keys, as the code "Pointer" with the key "X,Y" in page pixels. Gives that
// place, or nothing for a key or a place off the page.
inline constexpr std::string_view pointer_code = "Pointer";
std::optional<PagePoint> browser_pointer(std::string_view code, std::string_view key);

}  // namespace ondulor
