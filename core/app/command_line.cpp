/*
 * Turns the program's arguments into a CommandLine record, and builds the usage and help texts
 * from the same option table. The parser looks each argument up in that table, fetches the value
 * of a one-value option, and hands both to a switch that fills the record. Nothing is thrown or
 * printed here: a failure becomes text in the record's error field, which also ends the parsing.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>

namespace ondulor {

namespace {

// Returns the matching table row, or null for an unknown argument. inline_value is a view into the
// argument's own characters and is set only when has_inline comes back true.
const OptionRow* find_option(std::string_view arg, std::string_view& inline_value, bool& has_inline) {
    has_inline = false;
    if (arg == "-h") arg = "--help";
    for (const OptionRow& option : option_rows) {
        // The size test comes first so that reading the character after the name stays in bounds.
        // "--grid=fine" yields "fine", and "--keys=" yields an empty value that still counts as
        // given. "--headless=1" matches no row, since that option takes no value.
        if (arg == option.name) return &option;
        // "--name=value" for the options with one value.
        if (option.values == 1 && arg.size() > option.name.size() && arg.substr(0, option.name.size()) == option.name &&
            arg[option.name.size()] == '=') {
            inline_value = arg.substr(option.name.size() + 1);
            has_inline = true;
            return &option;
        }
    }
    return nullptr;
}

// A whole number of at least 1, or an error for the option.
bool whole_number(std::string_view option, const std::string& value, long& result, std::string& error) {
    long n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // Comparing end with the end of the text refuses trailing characters: "12x" parses as 12 but
    // stops at the x. Overflow sets ec, and on any failure result keeps its earlier value.
    if (ec == std::errc() && end == value.data() + value.size() && n >= 1) {
        result = n;
        return true;
    }
    error = std::string(option) + " needs a whole number of at least 1, not '" + value + "'";
    return false;
}

// A file name for the option, or an error.
bool file_name(std::string_view option, const std::string& value, std::string& path, std::string& error) {
    if (value.empty()) {
        error = std::string(option) + " needs a file name";
        return false;
    }
    path = value;
    return true;
}

constexpr std::size_t help_column = 19;

}  // namespace

std::string usage_line() {
    std::string line = "usage: ondulor";
    for (const OptionRow& option : option_rows) line += " [" + std::string(option.usage) + "]";
    return line;
}

std::string help_text() {
    std::string text = usage_line() +
                       "\n\nShows how an electron moves: a wave packet in eight processes, with its\n"
                       "classical counterpart, in a window of the old 640 x 350 16-colour screen.\n\n";
    for (const OptionRow& option : option_rows) {
        // With the two-space indent, "--keys SCRIPT" is 15 long and 15 + 2 fits in 19; "--trace
        // FILE.csv" is 18, and 20 does not.
        std::string label = "  " + std::string(option.label);
        // A label too long for its column stands on a line of its own.
        if (label.size() + 2 > help_column) {
            text += label + "\n";
            label.clear();
        }
        label.resize(help_column, ' ');
        std::string_view rest = option.help;
        // The first flag guarantees one row even for an empty help text, so the label is never
        // lost.
        for (bool first = true; first || !rest.empty(); first = false) {
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            text += (first ? label : std::string(help_column, ' ')) + std::string(rest.substr(0, end)) + "\n";
            // Skips the newline too; the minimum keeps the last line, which has none, from
            // stepping past the end.
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
    }
    return text;
}

namespace {

// Records one option and its value; --decode-print takes its two file names
// from the arguments after it.
void apply_option(CommandLine& line, const OptionRow& option, const std::string& value,
                  std::span<const std::string_view> args, std::size_t& i) {
    switch (option.id) {
        case OptionId::headless:
            line.headless = true;
            break;
        case OptionId::help:
            line.help = true;
            break;
        case OptionId::version:
            line.version = true;
            break;
        case OptionId::trace:
            line.has_trace = file_name(option.name, value, line.trace_path, line.error);
            break;
        case OptionId::grid:
            line.grid_given = value == "fine" || value == "described";
            if (value == "fine") {
                line.grid = GridChoice::fine;
            } else if (value == "described") {
                line.grid = GridChoice::described;
            } else {
                line.error = "--grid needs fine or described, not '" + value + "'";
            }
            break;
        case OptionId::record:
            line.has_record = file_name(option.name, value, line.record_path, line.error);
            break;
        case OptionId::keys:
            line.has_keys = true;
            line.keys = value;
            break;
        case OptionId::max_polls:
            if (whole_number(option.name, value, line.max_polls, line.error)) line.max_polls_given = true;
            break;
        case OptionId::printer_command:
            line.has_printer_command = true;
            line.printer_command = value;
            break;
        case OptionId::printer_fail_at:
            // The returned flag can be dropped because a bad number fills line.error, which stops
            // the parser.
            whole_number(option.name, value, line.printer_fail_at, line.error);
            break;
        case OptionId::decode_print:
            // i is still the option's own index: with i = 0, three arguments are the least that
            // will do. Since i is a reference, the two increments also make the caller skip both
            // names.
            if (i + 2 >= args.size()) {
                line.error = "--decode-print needs a print job file and a picture file";
            } else {
                line.decode_print = true;
                line.decode_print_job = std::string(args[++i]);
                line.decode_print_picture = std::string(args[++i]);
            }
            break;
    }
}

}  // namespace

// Parsing ends at the first error, but fields set before it remain, so error must be checked
// before the rest is used. When a value option is repeated, the later value replaces the earlier
// one.
CommandLine parse_command_line(std::span<const std::string_view> args) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size() && line.error.empty(); ++i) {
        const std::string_view arg = args[i];
        std::string_view inline_value;
        bool has_inline = false;
        const OptionRow* option = find_option(arg, inline_value, has_inline);
        if (!option) {
            line.error = "unknown option '" + std::string(arg) + "'";
            break;
        }
        std::string value;
        if (option->values == 1) {
            if (has_inline) {
                value = std::string(inline_value);
            } else if (i + 1 < args.size()) {
                // The next argument is taken as it stands, even if it begins with dashes.
                value = std::string(args[++i]);
            } else {
                line.error = std::string(option->name) + " needs a value";
                break;
            }
        }
        apply_option(line, *option, value, args, i);
    }
    return line;
}

}  // namespace ondulor
