/*
 * Turns the two strings the browser gives for a press into a 16-bit key word, or into a point for
 * a click on the picture. In a character's word the low byte comes from `key`, what was typed, and
 * the high byte from `code`, the key that typed it, so the two are looked up apart and joined
 * last. WebScreen::poll asks for a point first. A pointer entry off the picture then goes through
 * the key lookup too, matches nothing there and is dropped. The functions keep no state between
 * calls.
 */
#include "web/browser_keys.h"

#include <array>
#include <charconv>

#include "platform/key_source.h"
#include "platform/raster.h"

namespace ondulor {

namespace {

// The character a physical key types on a US layout, for its scan code.
char us_character_of(std::string_view code) {
    constexpr std::string_view letter = "Key";
    constexpr std::string_view digit = "Digit";
    constexpr std::string_view pad = "Numpad";
    // The length test demands exactly one character after the prefix, so back() is that character:
    // "KeyA" gives 'a'.
    if (code.size() == letter.size() + 1 && code.starts_with(letter)) {
        const char c = code.back();
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : 0;
    }
    // "Digit7" and "Numpad7" both give '7' and so share a scan code. Longer names such as
    // "NumpadDecimal" fail the length test and go on to the table.
    for (const std::string_view prefix : {digit, pad}) {
        if (code.size() == prefix.size() + 1 && code.starts_with(prefix)) {
            const char c = code.back();
            return c >= '0' && c <= '9' ? c : 0;
        }
    }
    struct Sign {
        std::string_view code;
        char c;
    };
    static constexpr std::array<Sign, 13> signs = {{{"Minus", '-'},
                                                    {"Equal", '='},
                                                    {"BracketLeft", '['},
                                                    {"BracketRight", ']'},
                                                    {"Backslash", '\\'},
                                                    {"IntlHash", '\\'},
                                                    {"Semicolon", ';'},
                                                    {"Quote", '\''},
                                                    {"Backquote", '`'},
                                                    {"Comma", ','},
                                                    {"Period", '.'},
                                                    {"NumpadDecimal", '.'},
                                                    {"Slash", '/'}}};
    for (const Sign& sign : signs)
        if (code == sign.code) return sign.c;
    return 0;
}

int pc_scan_of_character_key(std::string_view code) {
    struct Pad {
        std::string_view code;
        int scan;
    };
    // These keys need scan codes of their own. Without this table "NumpadAdd" would yield 0 here,
    // and browser_key_word would fall back on the scan code for '+'. With it, the word for '+' is
    // 0x4E2B.
    static constexpr std::array<Pad, 5> pad_keys = {{{"NumpadAdd", 0x4E},
                                                     {"NumpadSubtract", 0x4A},
                                                     {"NumpadMultiply", 0x37},
                                                     {"NumpadDivide", 0x35},
                                                     {"IntlBackslash", 0x56}}};
    for (const Pad& p : pad_keys)
        if (code == p.code) return p.scan;
    const char c = us_character_of(code);
    return c ? us_scan_code(c) : 0;
}

// Keys that act by what they are, named by the browser's `key`.
std::optional<std::uint16_t> named_key_word(std::string_view key) {
    struct Named {
        std::string_view key;
        std::uint16_t word;
    };
    // Space stands here although it is a printable character, so it gets its fixed word whichever
    // key typed it. Both Enter keys report "Enter" and so give the same word.
    static constexpr std::array<Named, 13> named = {{{"Escape", key_word::esc},
                                                     {"Enter", key_word::enter},
                                                     {"Backspace", key_word::backspace},
                                                     {"Tab", key_word::tab},
                                                     {" ", key_word::space},
                                                     {"ArrowUp", key_word::up},
                                                     {"ArrowDown", key_word::down},
                                                     {"ArrowLeft", key_word::left},
                                                     {"ArrowRight", key_word::right},
                                                     {"Home", key_word::home},
                                                     {"End", key_word::end},
                                                     {"Insert", key_word::insert},
                                                     {"Delete", key_word::del}}};
    for (const Named& n : named)
        if (key == n.key) return n.word;
    return std::nullopt;
}

// The one character of `key` when it is a single Latin-1 character, else 0.
unsigned latin1_character(std::string_view key) {
    // Bytes are read as unsigned because a plain char may be negative above 0x7F. Each size test
    // precedes the reads, so an empty key touches no byte.
    const auto* bytes = reinterpret_cast<const unsigned char*>(key.data());
    if (key.size() == 1 && bytes[0] < 0x80) return bytes[0];
    if (key.size() == 2 && (bytes[0] & 0xE0) == 0xC0 && (bytes[1] & 0xC0) == 0x80) {
        // Joins five bits of the lead byte with six of the next: "é" arrives as C3 A9 and gives
        // 0xE9, while "ł", C5 82, gives 0x142 and is refused.
        const unsigned c = ((bytes[0] & 0x1Fu) << 6) | (bytes[1] & 0x3Fu);
        return c <= 0xFF ? c : 0;
    }
    return 0;
}

// A whole number in [0, limit), all of `text`.
std::optional<std::int16_t> coordinate(std::string_view text, int limit) {
    int n = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Parsing stops at the first character that is no digit, so the end test is what refuses "12a"
    // or "3.5". The limit must fit in 16 bits for the cast below to keep the value.
    if (error != std::errc{} || end != text.data() + text.size() || n < 0 || n >= limit) return std::nullopt;
    return static_cast<std::int16_t>(n);
}

}  // namespace

std::optional<PagePoint> browser_pointer(std::string_view code, std::string_view key) {
    if (code != pointer_code) return std::nullopt;
    // Splits at the first comma; a second one stays in the y part and makes it fail. On a page 640
    // wide, x = 639 is the last column and 640 is refused.
    const std::size_t comma = key.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto x = coordinate(key.substr(0, comma), screen_width);
    const auto y = coordinate(key.substr(comma + 1), screen_height);
    if (!x || !y) return std::nullopt;
    return PagePoint{*x, *y};
}

std::optional<std::uint16_t> browser_key_word(std::string_view code, std::string_view key) {
    // F1 … F10 by the physical key: some layouts and browsers name them otherwise.
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int n = 0;
        const auto [end, error] = std::from_chars(code.data() + 1, code.data() + code.size(), n);
        // The number must fill the rest of the code; otherwise the key goes on to the lookups
        // below.
        if (error == std::errc{} && end == code.data() + code.size()) {
            if (n >= 1 && n <= 10) return key_word::function_key(n);
            return std::nullopt;  // F11, F12 …: the browser's
        }
    }
    // Must come before the single-character test, which would otherwise take the space.
    if (const auto word = named_key_word(key)) return word;
    const unsigned c = latin1_character(key);
    // The zero that latin1_character returns for names and wider characters ends here too, along
    // with the control codes.
    if (c < 0x20 || c == 0x7F) return std::nullopt;
    int scan = pc_scan_of_character_key(code);
    // An unknown or empty code borrows the scan code of the character itself. Beyond ASCII there
    // is no such fallback, so "é" without a known code becomes 0x00E9.
    if (scan == 0 && c < 0x80) scan = us_scan_code(static_cast<char>(c));
    // Where the key "KeyQ" types "a", the word holds the scan code for q above 0x61.
    return static_cast<std::uint16_t>((scan << 8) | c);
}

}  // namespace ondulor
