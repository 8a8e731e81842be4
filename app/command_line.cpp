/*
 * Turns the program's arguments into a CommandLine by walking them once from left to right. Where
 * an option takes a value, option_value recognises both spellings, copies the value out and leaves
 * the shared index on the last argument used, so the loop's own increment lands on the next
 * option. The first problem fills the error field and ends the walk. Fields set before that point
 * stay set, so a result counts only when error is empty.
 */
#include "app/command_line.h"

#include <charconv>

namespace ondulor {

namespace {
// "--name value" or "--name=value"; true when args[i] is the option (i then at its value).
bool option_value(std::span<const std::string_view> args, std::size_t& i, std::string_view name,
                  std::string& value, std::string& error) {
    const std::string_view arg = args[i];
    if (arg == name) {
        // The option is the last argument. True is still returned, so the caller's chain stops
        // here and the message is not replaced by "unknown option".
        if (i + 1 >= args.size()) {
            error = std::string(name) + " needs a value";
            return true;
        }
        value = std::string(args[++i]);
        return true;
    }
    // The size test comes first so that arg[name.size()] exists. The '=' test keeps longer names
    // apart: "--tracer=x" starts with "--trace" but has 'r' at that place. "--trace=" does match
    // and gives an empty value.
    if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
        value = std::string(arg.substr(name.size() + 1));
        return true;
    }
    return false;
}
}  // namespace

CommandLine parse_command_line(std::span<const std::string_view> args) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size() && line.error.empty(); ++i) {
        const std::string_view arg = args[i];
        std::string value;
        if (arg == "--headless") {
            line.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (option_value(args, i, "--trace", value, line.error)) {
            // Leaves before the empty test below, which would otherwise overwrite the "needs a
            // value" message.
            if (!line.error.empty()) break;
            if (value.empty()) {
                line.error = "--trace needs a file name";
            } else {
                line.has_trace = true;
                line.trace_path = value;
            }
        } else if (option_value(args, i, "--record", value, line.error)) {
            if (!line.error.empty()) break;
            if (value.empty()) {
                line.error = "--record needs a file name";
            } else {
                line.has_record = true;
                line.record_path = value;
            }
        } else if (option_value(args, i, "--keys", value, line.error)) {
            // An empty script is accepted here, and has_keys tells it from no script at all. A
            // missing value needs no break, since the loop condition sees the error.
            line.has_keys = true;
            line.keys = value;
        } else if (option_value(args, i, "--max-polls", value, line.error)) {
            if (!line.error.empty()) break;
            long n = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            // The whole text must be the number: "12x" stops at the 'x', so end falls short. An
            // empty or too large value sets ec, and "0" fails the last test.
            if (ec != std::errc() || end != value.data() + value.size() || n < 1) {
                line.error = "--max-polls needs a whole number of at least 1, not '" + value + "'";
            } else {
                line.max_polls = n;
                line.max_polls_given = true;
            }
        } else if (option_value(args, i, "--printer-command", value, line.error)) {
            line.has_printer_command = true;
            line.printer_command = value;
        } else if (option_value(args, i, "--printer-fail-at", value, line.error)) {
            if (!line.error.empty()) break;
            long n = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (ec != std::errc() || end != value.data() + value.size() || n < 1)
                line.error = "--printer-fail-at needs a whole number of at least 1, not '" + value + "'";
            else
                line.printer_fail_at = n;
        } else if (arg == "--decode-print") {
            // Two arguments must follow. With i = 0 and two arguments in all, 2 >= 2 reports the
            // error; with three, i ends at 2, on the picture name.
            if (i + 2 >= args.size()) {
                line.error = "--decode-print needs a print job file and a picture file";
            } else {
                line.decode_print = true;
                line.decode_print_job = std::string(args[++i]);
                line.decode_print_picture = std::string(args[++i]);
            }
        } else {
            line.error = "unknown option '" + std::string(arg) + "'";
        }
    }
    return line;
}

}  // namespace ondulor
