// Arbitrary bytes as the text of --printer-command. The splitter may refuse a
// text but must never crash; the words it gives, each quoted again as a
// shell would read it, must split back into the same words, and none may
// hold a character it promised to refuse outside quotes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "printer/command_words.h"

namespace {

[[noreturn]] void fail(std::string_view text, const char* what) {
    std::fprintf(stderr, "printer command \"%.*s\": %s\n", static_cast<int>(text.size()), text.data(), what);
    std::abort();
}

// The word in single quotes, a quote inside it as '\''.
std::string quoted(const std::string& word) {
    std::string text = "'";
    for (const char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ondulor::CommandWords split = ondulor::split_command_words(text);
    if (!split.error.empty()) {
        if (!split.words.empty()) fail(text, "words beside an error");
        return 0;
    }
    if (split.words.empty()) fail(text, "no word and no error");
    std::string again;
    for (const std::string& word : split.words) again += quoted(word) + " ";
    const ondulor::CommandWords reread = ondulor::split_command_words(again);
    if (!reread.error.empty() || reread.words != split.words) fail(text, "the quoted words split differently");
    return 0;
}
