/*
 * Turns the text of a key script into a list of typed steps, or into an error message for the
 * first token it cannot read. The text is first cut into tokens, then the tokens are matched in
 * order against single characters, quoted texts, prefixed commands and key names, each match
 * appending its steps. Parsing stops at the first fault, and the steps gathered before it can
 * remain in the result, so a caller has to look at the error before using them. Nothing is played
 * here.
 */
#include "platform/key_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/key_source.h"
#include "platform/pace_steps.h"
#include "platform/raster.h"

namespace ondulor {

namespace {

struct NamedKey {
    std::string_view name;
    std::uint16_t word;
};

// Matched exactly, case included, so "enter" is an unknown token. Function keys have a zero
// character byte: F1 is (58 + 1) << 8, which is 0x3B00.
constexpr NamedKey named_keys[] = {
    {"Enter", key_word::enter}, {"Esc", key_word::esc},   {"Space", key_word::space},
    {"Backspace", key_word::backspace}, {"Up", key_word::up}, {"Down", key_word::down},
    {"Left", key_word::left},   {"Right", key_word::right},
    {"F1", key_word::function_key(1)}, {"F2", key_word::function_key(2)},
    {"F3", key_word::function_key(3)}, {"F4", key_word::function_key(4)},
    {"F5", key_word::function_key(5)}, {"F6", key_word::function_key(6)},
    {"F7", key_word::function_key(7)}, {"F8", key_word::function_key(8)},
    {"F9", key_word::function_key(9)}, {"F10", key_word::function_key(10)},
};

// Shifted and plain signs share a scan code and differ only in the low byte: 'a' gives 0x1E61 and
// 'A' gives 0x1E41.
std::uint16_t typed(char c) {
    return static_cast<std::uint16_t>((us_scan_code(c) << 8) | static_cast<unsigned char>(c));
}

// Space is left out, since it separates tokens; quoted text lets it in separately. Bytes from 0x80
// up fail whether char is signed or not.
bool printable(char c) { return c >= 0x21 && c <= 0x7E; }

// Splits at white space; a double quote opens a text that runs to the next quote.
std::vector<std::string> tokens_of(std::string_view text, std::string& error) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        std::string token;
        // A quote followed by white space or the end of the script is no opening quote but a token
        // of its own, typed as the quote key. A quoted text therefore cannot begin with a space.
        if (text[i] == '"' && i + 1 < text.size() && !std::isspace(static_cast<unsigned char>(text[i + 1]))) {
            const std::size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos) {
                error = "unterminated text in key script: " + shown_text(text.substr(i));
                return {};
            }
            // Both quotes stay on the token, so that the parser can tell the text "Esc" in quotes
            // from the key Esc.
            token = std::string(text.substr(i, close - i + 1));
            i = close + 1;
        } else {
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) token += text[i++];
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// One whole number of the point: token in [0, limit); false when there is none.
bool coordinate(std::string_view text, int limit, std::int16_t& value) {
    // from_chars stops at the first character that is no digit, so the end must be checked too:
    // "12x" would otherwise pass as 12. Too large a number sets ec.
    int n = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || n < 0 || n >= limit) return false;
    value = static_cast<std::int16_t>(n);
    return true;
}

// point:X,Y, a place on the page; false when it is not one.
bool parse_point(std::string_view token, PagePoint& at) {
    // The caller has already matched the six characters of "point:". A second comma lands in the Y
    // part and is refused there.
    const std::string_view both = token.substr(6);
    const std::size_t comma = both.find(',');
    if (comma == std::string_view::npos) return false;
    return coordinate(both.substr(0, comma), screen_width, at.x) &&
           coordinate(both.substr(comma + 1), screen_height, at.y);
}

// " 4 8 … 480, or pace:max", for the complaint about a pace that is none of them.
std::string pace_choices() {
    std::string choices;
    for (const int pace : pace_steps) choices += " " + std::to_string(pace);
    return choices + ", or pace:max";
}

// pace:N with N one of the steps, or pace:max; 0 when it is neither.
int parse_pace(std::string_view token) {
    const std::string_view value = token.substr(5);
    if (value == "max") return pace_steps.back();
    int n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc() || end != value.data() + value.size() || value.empty()) return 0;
    // Zero can stand for failure because it is not among the steps; pace:20 is a number but gives
    // 0 as well.
    return std::find(pace_steps.begin(), pace_steps.end(), n) != pace_steps.end() ? n : 0;
}

}  // namespace

std::string shown_text(std::string_view text, std::size_t longest) {
    std::string shown;
    // The limit counts bytes of the input, not of the output, where an escaped byte takes four
    // characters: a tab becomes \x09.
    for (const char c : text.substr(0, longest)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
            continue;
        }
        constexpr char hex[] = "0123456789ABCDEF";
        shown += "\\x";
        shown += hex[byte >> 4];
        shown += hex[byte & 0xF];
    }
    if (text.size() > longest) shown += "...";
    return shown;
}

KeyScript parse_key_script(std::string_view text) {
    KeyScript script;
    // An unterminated quote yields no tokens at all, so the loop is skipped and the script returns
    // with its error and no steps.
    for (const std::string& token : tokens_of(text, script.error)) {
        if (token.size() == 1 && printable(token[0])) {
            script.steps.emplace_back(ScriptKey{typed(token[0])});
            continue;
        }
        if (token.size() >= 2 && token.front() == '"' && token.back() == '"') {
            // One step for each character, so "1.5" gives three keys and an empty pair of quotes
            // gives none.
            for (char c : std::string_view(token).substr(1, token.size() - 2)) {
                if (c != ' ' && !printable(c)) {
                    script.error = "key script text holds a character that cannot be typed: " + shown_text(token);
                    return script;
                }
                script.steps.emplace_back(ScriptKey{c == ' ' ? key_word::space : typed(c)});
            }
            continue;
        }
        if (token.rfind("wait:", 0) == 0) {
            long polls = -1;
            const char* first = token.data() + 5;
            const char* last = token.data() + token.size();
            const auto [end, ec] = std::from_chars(first, last, polls);
            // wait:0 is accepted; an empty, negative, overflowing or trailing-junk count is
            // refused.
            if (ec != std::errc() || end != last || first == last || polls < 0) {
                script.error = "bad wait in key script (want wait:N with N >= 0): " + shown_text(token);
                return script;
            }
            script.steps.emplace_back(ScriptWait{polls});
            continue;
        }
        if (token.rfind("point:", 0) == 0) {
            PagePoint at;
            if (!parse_point(token, at)) {
                script.error = "bad point in key script (want point:X,Y with 0 <= X <= 639, 0 <= Y <= 349): " + shown_text(token);
                return script;
            }
            script.steps.emplace_back(ScriptPoint{at});
            continue;
        }
        if (token.rfind("pace:", 0) == 0) {
            const int pace = parse_pace(token);
            if (pace == 0) {
                script.error = "bad pace in key script (want pace:N with N one of" + pace_choices() + "): " +
                               shown_text(token);
                return script;
            }
            script.steps.emplace_back(ScriptPace{pace});
            continue;
        }
        if (token.rfind("snap:", 0) == 0) {
            if (token.size() == 5) {
                script.error = "snap: needs a file name, as in snap:menu.png";
                return script;
            }
            // The path is taken as it stands and ends at white space; quotes after the prefix do
            // not group words, so a path with a space is split into two tokens.
            script.steps.emplace_back(ScriptSnap{token.substr(5)});
            continue;
        }
        bool found = false;
        for (const NamedKey& key : named_keys) {
            if (token == key.name) {
                script.steps.emplace_back(ScriptKey{key.word});
                found = true;
                break;
            }
        }
        if (!found) {
            script.error = "unknown key script token: " + shown_text(token);
            return script;
        }
    }
    return script;
}

}  // namespace ondulor
