#pragma once
// The words of a printer command, split from the text given on the command
// line without a shell.
#include <string>
#include <string_view>
#include <vector>

namespace ondulor {

// A command text split into words as a POSIX shell splits a simple command:
// blanks separate words; '…' keeps everything literally; "…" keeps everything
// but \" \\ \$ \` and backslash-newline; a backslash outside quotes takes the
// next character literally (and removes a backslash-newline). Nothing is
// expanded: $, *, ~ and the like are ordinary characters here.
struct CommandWords {
    std::vector<std::string> words;
    std::string error;  // empty when the text was understood
};
CommandWords split_command_words(std::string_view text);

}  // namespace ondulor
