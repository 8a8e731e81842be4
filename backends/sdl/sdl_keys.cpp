/*
 * Translates SDL's key codes and text input into 16-bit key words. Keys that act as commands go
 * through command_key_word(), which yields nothing for keys that type a character. Those
 * characters arrive as UTF-8 text: next_text_character() takes them off one by one, and
 * text_character_word() joins each with a scan code, which pc_scan_of_character_key() can supply
 * from the physical key.
 */
#include "sdl/sdl_keys.h"

#include "platform/key_source.h"
#include "viewer/viewer_keys.h"

namespace ondulor {

namespace {

// The US-layout character of a physical key, for its PC scan code.
char us_character_of(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return static_cast<char>('a' + (code - SDL_SCANCODE_A));
    // SDL numbers 0 after 9, so it falls outside this range and is handled in the switch.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return static_cast<char>('1' + (code - SDL_SCANCODE_1));
    // Keypad digits count as the digit keys, so that they never read as cursor keys.
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
        return static_cast<char>('1' + (code - SDL_SCANCODE_KP_1));
    switch (code) {
        case SDL_SCANCODE_0: case SDL_SCANCODE_KP_0: return '0';
        case SDL_SCANCODE_MINUS: return '-';
        case SDL_SCANCODE_EQUALS: return '=';
        case SDL_SCANCODE_LEFTBRACKET: return '[';
        case SDL_SCANCODE_RIGHTBRACKET: return ']';
        case SDL_SCANCODE_BACKSLASH: case SDL_SCANCODE_NONUSHASH: return '\\';
        case SDL_SCANCODE_SEMICOLON: return ';';
        case SDL_SCANCODE_APOSTROPHE: return '\'';
        case SDL_SCANCODE_GRAVE: return '`';
        case SDL_SCANCODE_COMMA: return ',';
        case SDL_SCANCODE_PERIOD: case SDL_SCANCODE_KP_PERIOD: return '.';
        case SDL_SCANCODE_SLASH: return '/';
        default: return 0;
    }
}

// The keypad's meaning with Num Lock off. The 5 has no cursor meaning and yields nothing.
std::optional<std::uint16_t> keypad_cursor_word(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_KP_8: return key_word::up;
        case SDL_SCANCODE_KP_2: return key_word::down;
        case SDL_SCANCODE_KP_4: return key_word::left;
        case SDL_SCANCODE_KP_6: return key_word::right;
        case SDL_SCANCODE_KP_7: return key_word::home;
        case SDL_SCANCODE_KP_1: return key_word::end;
        case SDL_SCANCODE_KP_9: return key_word::page_up;
        case SDL_SCANCODE_KP_3: return key_word::page_down;
        case SDL_SCANCODE_KP_0: return key_word::insert;
        case SDL_SCANCODE_KP_PERIOD: return key_word::del;
        default: return std::nullopt;
    }
}

}  // namespace

std::optional<std::uint16_t> command_key_word(SDL_Scancode code, bool num_lock) {
    // SDL numbers F1 to F10 in a row, so F3 gives function_key(3). F11 and F12 take the viewer's
    // own words below.
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10)
        return key_word::function_key(1 + (code - SDL_SCANCODE_F1));
    switch (code) {
        case SDL_SCANCODE_F11: return viewer_key_word::full_screen;
        case SDL_SCANCODE_F12: return viewer_key_word::screenshot;
        case SDL_SCANCODE_ESCAPE: return key_word::esc;
        case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return key_word::enter;
        case SDL_SCANCODE_BACKSPACE: return key_word::backspace;
        case SDL_SCANCODE_TAB: return key_word::tab;
        case SDL_SCANCODE_SPACE: return key_word::space;
        case SDL_SCANCODE_UP: return key_word::up;
        case SDL_SCANCODE_DOWN: return key_word::down;
        case SDL_SCANCODE_LEFT: return key_word::left;
        case SDL_SCANCODE_RIGHT: return key_word::right;
        case SDL_SCANCODE_HOME: return key_word::home;
        case SDL_SCANCODE_END: return key_word::end;
        case SDL_SCANCODE_PAGEUP: return key_word::page_up;
        case SDL_SCANCODE_PAGEDOWN: return key_word::page_down;
        case SDL_SCANCODE_INSERT: return key_word::insert;
        case SDL_SCANCODE_DELETE: return key_word::del;
        default: break;
    }
    // With Num Lock on, the keypad's digits and point yield nothing here, so that they count as
    // characters and not as cursor keys.
    if (!num_lock) return keypad_cursor_word(code);
    return std::nullopt;
}

// The PC scan code of a key that types a character, or 0 when it has none here. The keys in the
// switch have codes of their own, which a lookup by character could not give: the keypad's minus
// differs from the main one.
int pc_scan_of_character_key(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_KP_PLUS: return 0x4E;
        case SDL_SCANCODE_KP_MINUS: return 0x4A;
        case SDL_SCANCODE_KP_MULTIPLY: return 0x37;
        case SDL_SCANCODE_KP_DIVIDE: return 0x35;
        case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
        default: break;
    }
    const char c = us_character_of(code);
    return c ? us_scan_code(c) : 0;
}

// Reads one character from null-terminated UTF-8 and tells how many bytes to step over. The caller
// must stop at the null itself, which would come back as character 0 with length 1.
TextCharacter next_text_character(const unsigned char* text) {
    const unsigned first = text[0];
    // Two-byte sequences carry 5 and 6 bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9, the letter é. The
    // test of the second byte keeps the length from passing the terminating null.
    if (first >= 0xC0 && first < 0xE0 && text[1] != 0) return {((first & 0x1Fu) << 6) | (text[1] & 0x3Fu), 2};
    if (first < 0x80) return {first, 1};
    // A longer sequence (or a stray continuation byte): skip its bytes.
    int length = 1;
    while (text[length] >= 0x80 && text[length] < 0xC0) ++length;
    // 0x100 is one above the highest code text_character_word() accepts, so the character is
    // dropped while its bytes are still stepped over: E2 82 AC gives length 3.
    return {0x100, length};
}

std::optional<std::uint16_t> text_character_word(unsigned code, int scan) {
    // Space is refused because command_key_word() already delivers it, and taking it here too
    // would count it twice.
    if (code == ' ' || code < 0x20 || code == 0x7F || code > 0xFF) return std::nullopt;
    const int s = scan ? scan : us_scan_code(static_cast<char>(code));
    // Scan code in the high byte, character in the low one: scan 0x1E with 'a' (0x61) gives
    // 0x1E61. A scan of 0 means the key is unknown, and the character's place on the US layout is
    // used.
    return static_cast<std::uint16_t>((s << 8) | code);
}

}  // namespace ondulor
