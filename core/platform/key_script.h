#pragma once
// Key scripts: a list of keys to type and pictures to take, for tests and
// scripted demonstrations. Tokens are separated by white space:
//   Enter Esc Space Backspace Up Down Left Right F1 … F10   a key by name
//   a single printable character, or a text in double quotes ("1.5")
//                                typed as its keys on a US PC keyboard
//   wait:N                       the next N keyboard polls report no key
//   snap:PATH                    write the page being shown as a PNG when
//                                the script reaches it (takes no poll)
//   point:X,Y                    a click or tap on the page at pixel (X, Y),
//                                0 ≤ X ≤ 639, 0 ≤ Y ≤ 349 (one poll)
//   pace:N                       from here on the window or the page shows
//                                a run at N frames a second, one of the
//                                pace steps (pace:max the fastest); headless
//                                runs have no pace and pass over it (takes
//                                no poll)
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/key_source.h"

namespace ondulor {

struct ScriptKey {
    std::uint16_t word = 0;  // scan code in the high byte, character in the low byte
};
struct ScriptWait {
    long polls = 0;
};
struct ScriptSnap {
    std::string path;
};
struct ScriptPoint {
    PagePoint at;
};
struct ScriptPace {
    int frames_per_second = 0;  // one of pace_steps
};
using ScriptStep = std::variant<ScriptKey, ScriptWait, ScriptSnap, ScriptPoint, ScriptPace>;

struct KeyScript {
    std::vector<ScriptStep> steps;
    std::string error;  // empty when the script was understood
};

KeyScript parse_key_script(std::string_view text);

// The longest key script a file may hold.
inline constexpr std::size_t key_script_limit = 1 << 20;

// A piece of a script as it can be shown on a terminal: bytes that are no
// printable ASCII as \xNN, and at most `longest` of them (then "...").
std::string shown_text(std::string_view text, std::size_t longest = 60);

}  // namespace ondulor
