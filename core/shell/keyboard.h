#pragma once
// Keyboard input as pairs of scan code and character code. The character
// code is the key's 8-bit code taken as signed, so 0xE1 arrives as −31; keys
// without a character (function and cursor keys) have character code 0.
#include <cstdint>

#include "platform/key_source.h"

namespace ondulor {

// Scan codes the screens test.
namespace scan {
inline constexpr std::int16_t esc = 1;
inline constexpr std::int16_t backspace = 14;
inline constexpr std::int16_t enter = 28;
inline constexpr std::int16_t space = 57;
inline constexpr std::int16_t f1 = 59, f2 = 60, f3 = 61, f4 = 62, f5 = 63, f6 = 64, f9 = 67;
inline constexpr std::int16_t up = 72, left = 75, right = 77, down = 80;
// A pointer press (key_word::pointer_press), with no character.
inline constexpr std::int16_t pointer = 255;
}  // namespace scan

// Takes a waiting key, or sets both codes to 0 at once when none is waiting.
// A pointer press counts as no key here: only the screens below know what a
// place on their page means.
void read_key_nowait(KeySource& keys, std::int16_t& scan_code, std::int16_t& ascii);
// The same for the screens that own a layout (title, menu, dialogs): a
// pointer press comes as scan::pointer with its place in `where`.
void read_input_nowait(KeySource& keys, std::int16_t& scan_code, std::int16_t& ascii, PagePoint& where);
// Waits for a key and takes it; gives two zeros at once when the keyboard is
// gone (keys.gone()).
void read_key_wait(KeySource& keys, std::int16_t& scan_code, std::int16_t& ascii);

}  // namespace ondulor
