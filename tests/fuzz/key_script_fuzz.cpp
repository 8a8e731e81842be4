// Arbitrary bytes as a key script (--keys SCRIPT or the file of --keys @FILE).
// The parser may refuse a script but must never crash; a script it accepts
// must be written back as tokens that read as the same steps, so that every
// step it made stands for something a person could have written.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "platform/key_script.h"
#include "platform/pace_steps.h"

namespace {

using namespace ondulor;

// Names for keys that have no printable character of their own. A key the parser learns outside
// 0x21 ... 0x7E needs its name here too, or token_of aborts on a valid script.
constexpr std::string_view key_names[] = {"Enter", "Esc", "Space", "Backspace", "Up", "Down", "Left", "Right",
                                          "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};

// The text is a view with no closing zero, so its length goes along as the precision. The abort is
// what makes the fuzzer count the input as a failure.
[[noreturn]] void fail(std::string_view script, const char* what) {
    std::fprintf(stderr, "key script \"%.*s\": %s\n", static_cast<int>(script.size()), script.data(), what);
    std::abort();
}

// The token that types a key word: its character, or the name of the key.
std::string token_of(std::uint16_t word, std::string_view script) {
    // The low byte is the character: 0x1E61 gives 0x61, the token "a". The high byte is dropped
    // here, but same() compares whole words later.
    const int c = word & 0xFF;
    // Space, 0x20, is left out because it separates tokens; it goes by its name.
    if (c >= 0x21 && c <= 0x7E) return std::string(1, static_cast<char>(c));
    for (const std::string_view name : key_names) {
        const KeyScript named = parse_key_script(name);
        // The size is checked first, so steps[0] exists when it is read.
        if (named.steps.size() == 1 && std::get<ScriptKey>(named.steps[0]).word == word) return std::string(name);
    }
    fail(script, "a key no token names");
}

bool same(const ScriptStep& a, const ScriptStep& b) {
    // With equal indexes, each std::get on b below names the alternative b holds and cannot throw.
    if (a.index() != b.index()) return false;
    if (const auto* k = std::get_if<ScriptKey>(&a)) return k->word == std::get<ScriptKey>(b).word;
    if (const auto* w = std::get_if<ScriptWait>(&a)) return w->polls == std::get<ScriptWait>(b).polls;
    if (const auto* p = std::get_if<ScriptPoint>(&a)) {
        const PagePoint q = std::get<ScriptPoint>(b).at;
        return p->at.x == q.x && p->at.y == q.y;
    }
    if (const auto* pace = std::get_if<ScriptPace>(&a))
        return pace->frames_per_second == std::get<ScriptPace>(b).frames_per_second;
    // Whatever is left must be a snap; a new kind of step without its own branch above would throw
    // here.
    return std::get<ScriptSnap>(a).path == std::get<ScriptSnap>(b).path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const KeyScript script = parse_key_script(text);
    if (!script.error.empty()) return 0;
    std::string again;
    for (const ScriptStep& step : script.steps) {
        if (const auto* key = std::get_if<ScriptKey>(&step)) {
            again += token_of(key->word, text);
        } else if (const auto* wait = std::get_if<ScriptWait>(&step)) {
            if (wait->polls < 0) fail(text, "a negative wait");
            again += "wait:" + std::to_string(wait->polls);
        } else if (const auto* point = std::get_if<ScriptPoint>(&step)) {
            // The last spot accepted is 639,349.
            if (point->at.x < 0 || point->at.x >= 640 || point->at.y < 0 || point->at.y >= 350)
                fail(text, "a point off the page");
            again += "point:" + std::to_string(point->at.x) + "," + std::to_string(point->at.y);
        } else if (const auto* pace = std::get_if<ScriptPace>(&step)) {
            if (std::find(pace_steps.begin(), pace_steps.end(), pace->frames_per_second) == pace_steps.end())
                fail(text, "a pace that is no step");
            again += "pace:" + std::to_string(pace->frames_per_second);
        } else {
            const std::string& path = std::get<ScriptSnap>(step).path;
            if (path.empty()) fail(text, "a snap without a file");
            again += "snap:" + path;
        }
        // Without the space, the keys "a" and "b" would run together as "ab".
        again += ' ';
    }
    const KeyScript reread = parse_key_script(again);
    // Equal counts keep the index into reread.steps below in range.
    if (!reread.error.empty() || reread.steps.size() != script.steps.size()) fail(text, "not read back the same");
    for (std::size_t i = 0; i < script.steps.size(); ++i)
        if (!same(script.steps[i], reread.steps[i])) fail(text, "a step read back differently");
    return 0;
}
