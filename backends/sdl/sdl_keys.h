#pragma once
// SDL's keyboard as PC key words. Keys that act by their scan code (function
// keys, cursor keys, Enter, Esc, …) give their word at once from the key
// event; a character key gives its word with the text event that follows,
// so that the student's layout decides the character and the physical key
// its scan code, as on the old keyboard.
#include <SDL.h>

#include <cstdint>
#include <optional>

namespace ondulor {

// The word of a key that acts by its scan code, or nothing for a character
// key. Without Num Lock the keypad is the cursor block. F11 and F12 give
// the extended keyboard's words (scan codes 0x85 and 0x86).
std::optional<std::uint16_t> command_key_word(SDL_Scancode code, bool num_lock);

// The PC scan code of a character key (as a US layout places it), 0 for none.
int pc_scan_of_character_key(SDL_Scancode code);

// The words of a text event's characters (UTF-8), ASCII and Latin-1 only:
// anything else has no place on this keyboard. Each takes `scan` when it is
// not 0 (the key just pressed), otherwise the US layout's scan code of the
// character. Calls `out` for each word; Space and control characters come as
// command keys and are skipped here.
template <typename Out>
void text_key_words(const char* utf8, int scan, Out&& out);

// One character of a text event: its code (0x100 for one that is not Latin-1)
// and how many bytes it takes.
struct TextCharacter {
    unsigned code = 0;
    int length = 1;
};
TextCharacter next_text_character(const unsigned char* text);
std::optional<std::uint16_t> text_character_word(unsigned code, int scan);

template <typename Out>
void text_key_words(const char* utf8, int scan, Out&& out) {
    const auto* text = reinterpret_cast<const unsigned char*>(utf8);
    while (*text != 0) {
        const TextCharacter c = next_text_character(text);
        text += c.length;
        if (const auto word = text_character_word(c.code, scan)) out(*word);
    }
}

}  // namespace ondulor
