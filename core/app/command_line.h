#pragma once
// The program's options. Without any the program is the plain interactive
// program in a window; the options add a headless mode and key scripts for
// tests and scripted demonstrations. Options may come in any order.
#include <span>
#include <string>
#include <string_view>

#include "app/run_records.h"

namespace ondulor {

inline constexpr long default_max_polls = 10'000'000;

// Every option the program knows, once: the parser looks options up here,
// and the usage line and --help are made from it, so none can be missing
// from either.
enum class OptionId { headless, keys, max_polls, trace, grid, record, printer_command, printer_fail_at, decode_print,
                      help, version };
struct OptionRow {
    OptionId id;
    std::string_view name;   // "--keys"
    int values;              // words that follow (or one after "=")
    std::string_view usage;  // its part of the usage line
    std::string_view label;  // its --help label
    std::string_view help;   // its --help text; '\n' starts another line
};
inline constexpr OptionRow option_rows[] = {
    {OptionId::headless, "--headless", 0, "--headless", "--headless", "run without a window (for tests and scripted runs)"},
    {OptionId::keys, "--keys", 1, "--keys SCRIPT | --keys @FILE", "--keys SCRIPT",
     "type these keys first: key names (Enter Esc Space Backspace\nUp Down Left Right F1 ... F10), single "
     "characters, texts in\ndouble quotes, wait:N (N empty polls), snap:FILE.png;\n--keys @FILE reads the "
     "script from FILE"},
    {OptionId::max_polls, "--max-polls", 1, "--max-polls N", "--max-polls N",
     "end with status 3 after N keyboard polls (headless default 10000000)"},
    {OptionId::trace, "--trace", 1, "--trace FILE.csv", "--trace FILE.csv",
     "write a CSV row per completed frame of every run"},
    {OptionId::grid, "--grid", 1, "--grid fine|described", "--grid NAME",
     "compute every run on the fine grid (exact constants, potentials\nas typed, up to 8192 points) or on the described grid of 64,\n128 or 256 points (the default); the window keeps the choice\nfor its next start"},
    {OptionId::record, "--record", 1, "--record FILE.gif", "--record FILE.gif",
     "write every run into one animated GIF (15 frames/s)"},
    {OptionId::printer_command, "--printer-command", 1, "--printer-command CMD", "--printer-command \"CMD\"",
     "send each print job (F3) to the standard input of CMD, e.g.\n\"lp -o raw\"; CMD is split into words as a "
     "shell would and run\ndirectly. Without it each job goes to a new file\nprintout/job-NNNN.prn in the working "
     "directory, with its\npicture job-NNNN.png beside it"},
    {OptionId::printer_fail_at, "--printer-fail-at", 1, "--printer-fail-at N", "--printer-fail-at N",
     "the N-th byte of each print job fails once (for tests)"},
    {OptionId::decode_print, "--decode-print", 2, "--decode-print JOB.prn OUT.png", "--decode-print JOB.prn OUT.png",
     "write the picture that a print job puts on paper, then end"},
    {OptionId::help, "--help", 0, "--help", "--help, -h", "show this text"},
    {OptionId::version, "--version", 0, "--version", "--version", "show the program's version"},
};

// "usage: ondulor [--headless] [--keys SCRIPT | --keys @FILE] …", every option.
std::string usage_line();
// The usage line, what the program is, and every option with its text.
std::string help_text();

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
    // --grid fine|described: which grid computes every run.
    GridChoice grid = GridChoice::described;
    bool grid_given = false;
    // --record PATH: every run as one animated GIF.
    bool has_record = false;
    std::string record_path;
    std::string error;  // empty when the command line was understood
};

// args excludes the program name.
CommandLine parse_command_line(std::span<const std::string_view> args);

}  // namespace ondulor
