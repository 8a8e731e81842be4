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
    "usage: ondulor [--headless] [--keys SCRIPT | --keys @FILE] [--max-polls N] [--trace FILE.csv] [--record FILE.gif] [--help] [--version]";

struct CommandLine {
    bool headless = false;
    bool has_keys = false;
    std::string keys;  // the script, or "@FILE"
    long max_polls = default_max_polls;
    bool max_polls_given = false;
    bool help = false;
    bool version = false;
    // Printing: each job to this command's standard input instead of a spool file.
    bool has_printer_command = false;
    std::string printer_command;
    long printer_fail_at = 0;  // for tests: this byte of each job fails once; 0 none
    // --decode-print IN OUT: write the picture of print job IN to OUT and end.
    bool decode_print = false;
    std::string decode_print_job;
    std::string decode_print_picture;
    // --trace PATH: a CSV row per completed frame of every run.
    bool has_trace = false;
    std::string trace_path;
    // --record PATH: every run as one animated GIF.
    bool has_record = false;
    std::string record_path;
    std::string error;  // empty when the command line was understood
};

// args excludes the program name.
CommandLine parse_command_line(std::span<const std::string_view> args);

}  // namespace ondulor
