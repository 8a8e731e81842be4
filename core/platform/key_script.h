#pragma once
// Key scripts: a list of keys to type and pictures to take, for tests and
// scripted demonstrations. Tokens are separated by white space:
//   Enter Esc Space Backspace Up Down Left Right F1 … F10   a key by name
//   a single printable character, or a text in double quotes ("1.5")
//                                typed as its keys on a US PC keyboard
//   wait:N                       the next N keyboard polls report no key
//   snap:PATH                    write the page being shown as a PNG when
//                                the script reaches it (takes no poll)
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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
using ScriptStep = std::variant<ScriptKey, ScriptWait, ScriptSnap>;

struct KeyScript {
    std::vector<ScriptStep> steps;
    std::string error;  // empty when the script was understood
};

KeyScript parse_key_script(std::string_view text);

}  // namespace ondulor
