#pragma once
// The program's options. Without any the program is the plain interactive
// program in a window; the options add a headless mode and key scripts for
// tests and scripted demonstrations. Options may come in any order.
#include <span>
#include <string>
#include <string_view>

namespace ondulor {

inline constexpr long default_max_polls = 10'000'000;
inline constexpr std::string_view usage_line =
    "usage: ondulor [--headless] [--keys SCRIPT | --keys @FILE] [--max-polls N] [--help] [--version]";

struct CommandLine {
    bool headless = false;
    bool has_keys = false;
    std::string keys;  // the script, or "@FILE"
    long max_polls = default_max_polls;
    bool max_polls_given = false;
    bool help = false;
    bool version = false;
    std::string error;  // empty when the command line was understood
};

// args excludes the program name.
CommandLine parse_command_line(std::span<const std::string_view> args);

}  // namespace ondulor
