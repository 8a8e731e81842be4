// ondulor: shows a student how an electron moves.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "app/trace.h"
#include "platform/data_files.h"
#include "headless/png_file.h"
#include "headless/print_preview.h"
#include "platform/script_keys.h"
#include "platform/key_script.h"
#include "platform/kept_file.h"
#include "platform/printer_sink.h"
#include "printer/command_sink.h"
#include "printer/spool_sink.h"
#include "recording/run_recorder.h"
#include "viewer/pace_setting.h"
#include "stop_signals.h"
#ifdef ONDULOR_HAVE_WINDOW
#include "window_loader.h"
#endif

#ifndef ONDULOR_VERSION
#error "ONDULOR_VERSION comes from project() in CMakeLists.txt"
#endif

namespace {

constexpr int status_usage = 2;
constexpr int status_no_display = 1;
constexpr int status_not_decoded = 1;
constexpr int status_past_max_polls = 3;
// An output (the trace, the recording, a snapshot) could not be written whole.
constexpr int status_output_lost = 4;
// Ended by a signal: 128 + its number, as a shell tells it.
constexpr int status_after_signal = 128;

int usage_error(const std::string& why) {
    std::cerr << "ondulor: " << why << '\n' << ondulor::usage_line() << '\n';
    return status_usage;
}

void print_help() { std::cout << ondulor::help_text(); }

// The key script of --keys, read from its file for @FILE; an empty error when it is sound.
ondulor::KeyScript read_key_script(const ondulor::CommandLine& line, std::string& error) {
    using namespace ondulor;
    if (!line.has_keys) return {};
    std::string text = line.keys;
    if (!text.empty() && text[0] == '@') {
        const std::string file = text.substr(1);
        std::error_code ec;
        const auto size = std::filesystem::file_size(file, ec);
        if (!ec && size > key_script_limit) {
            error = "key script over 1 MiB: '" + shown_text(file) + "' holds " + std::to_string(size) + " bytes";
            return {};
        }
        errno = 0;
        const auto bytes = read_whole_file(file, key_script_limit);
        if (!bytes) {
            const int why = ec ? ec.value() : errno;
            error = "cannot read key script file '" + shown_text(file) + "'" +
                    (why != 0 ? ": " + error_text(why) : std::string());
            return {};
        }
        text.assign(bytes->begin(), bytes->end());
    }
    if (text.size() > key_script_limit) {
        error = "key script over 1 MiB";
        return {};
    }
    KeyScript script = parse_key_script(text);
    error = script.error;
    return script;
}

// Which grid computes the runs. In the window, --grid is kept in the
// window's settings for the next start, and a start without it takes the one
// kept; headless runs read no settings, so a script's run never depends on
// who runs it.
void choose_grid(const ondulor::CommandLine& line, ondulor::ProgramState& state, ondulor::Console& console) {
    using namespace ondulor;
    state.grid_choice = line.grid;
    if (line.headless) return;
    const auto file = settings_file(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (!file) return;
    if (line.grid_given) {
        if (auto why = write_grid(*file, line.grid == GridChoice::fine ? "fine" : "described"))
            console.line("ondulor: " + *why);
    } else if (read_pace(*file).grid == "fine") {
        state.grid_choice = GridChoice::fine;
    }
}

// Builds the platform once, from the key source the command line asks for,
// and runs the program on it; returns the exit status.
int run_on_platform(const ondulor::CommandLine& line, ondulor::KeyScript script, ondulor::Console& console,
                    ondulor::PrinterSink& printer, ondulor::FrameTrace* trace) {
    using namespace ondulor;
    const DataFiles files = default_data_files();
    auto state = std::make_unique<ProgramState>();
    choose_grid(line, *state, console);
    auto raster = std::make_unique<Raster>();
    std::unique_ptr<RunRecorder> recorder;
    if (line.has_record) {
        std::string error;
        recorder = RunRecorder::open(*raster, line.record_path, console, error);
        if (!recorder) {
            std::cerr << "ondulor: " << error << '\n';
            return status_usage;
        }
    }

    // Where the keys come from: the script alone (headless), the window alone,
    // or the script first and then the student's keyboard in the window.
#ifdef ONDULOR_HAVE_WINDOW
    std::unique_ptr<KeySource> window;
    if (!line.headless) {
        std::string error;
        window = open_window_module(*raster, console, error);
        if (!window) {
            std::cerr << "ondulor: cannot open a window (" << error
                      << "); use --headless to run without one\n";
            return status_no_display;
        }
    }
    KeySource* const keyboard = window.get();
#else
    if (!line.headless) {
        std::cerr << "ondulor: this build has no window; use --headless\n";
        return status_no_display;
    }
    KeySource* const keyboard = nullptr;
#endif
    std::optional<ScriptKeySource> script_keys;
    if (line.headless) {
        script_keys.emplace(std::move(script), *raster, console, nullptr, line.max_polls, write_page_png);
    } else if (line.has_keys) {
        // In the window a script's snap: writes nothing: a teacher runs the
        // guide's scripts from wherever the class is, and a picture is kept
        // only when the student asks for one (F12).
        const SnapWriter no_files = [](const PagePixels&, const std::filesystem::path&) {
            return std::optional<std::string>{};
        };
        script_keys.emplace(std::move(script), *raster, console, keyboard, line.max_polls_given ? line.max_polls : 0,
                            no_files);
    }
    StoppableKeys keys(script_keys ? static_cast<KeySource&>(*script_keys) : *keyboard);

    Platform platform{*raster, keys, console, files};
    platform.printer = &printer;
    platform.trace = trace;
    int status = run_program(*state, platform);
    if (script_keys && script_keys->past_poll_limit()) {
        status = status_past_max_polls;
    } else if (keys.gone()) {
        // The window was closed, or a signal asked the program to end: it
        // ends as after Esc in the menu (main gives a signal its status).
        console.line(exit_message);
        status = 0;
    } else if (line.headless) {
        script_keys->take_pending_snaps();
    }
    // Whatever ended the program, the files it wrote are finished here.
    const bool recorded = !recorder || recorder->finish();
    const bool traced = !trace || trace->finish();
    const bool snapped = !script_keys || !script_keys->snap_failed();
    if (!(recorded && traced && snapped) && status == 0) status = status_output_lost;
    return status;
}

// Two outputs on one file would garble it; said before anything is written.
std::optional<std::string> shared_output(const ondulor::CommandLine& line) {
    if (!line.has_trace || !line.has_record) return std::nullopt;
    // Absolute first: a relative name that does not exist yet is otherwise kept as written.
    std::error_code ec;
    const auto trace = std::filesystem::weakly_canonical(std::filesystem::absolute(line.trace_path, ec), ec);
    const auto record = std::filesystem::weakly_canonical(std::filesystem::absolute(line.record_path, ec), ec);
    if (ec || ondulor::link_target(trace) != ondulor::link_target(record)) return std::nullopt;
    return "--trace and --record name one file (" + line.trace_path + "); give each its own";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace ondulor;
    // A reader that goes away (a printer command, a closed pipe on standard
    // output) makes a write fail instead of ending the program.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const CommandLine line = parse_command_line(args);
    if (!line.error.empty()) return usage_error(line.error);
    if (line.help) {
        print_help();
        return 0;
    }
    if (line.version) {
        std::cout << "ondulor " << ONDULOR_VERSION << '\n';
        return 0;
    }
    if (line.decode_print) {
        if (auto error = decode_print_file(line.decode_print_job, line.decode_print_picture)) {
            std::cerr << "ondulor: " << *error << '\n';
            return status_not_decoded;
        }
        return 0;
    }
    if (auto why = shared_output(line)) return usage_error(*why);

    std::string script_error;
    KeyScript script = read_key_script(line, script_error);
    if (!script_error.empty()) return usage_error(script_error);

    // From here on a hang-up or a kill finishes the files as a closed window does.
    catch_stop_signals();
    Console console;
    // The trace file is opened before anything is shown, so a wrong path is
    // said at once and not after a run.
    std::unique_ptr<FrameTrace> trace;
    if (line.has_trace) {
        std::string error;
        trace = FrameTrace::open(line.trace_path, console, error);
        if (!trace) {
            std::cerr << "ondulor: " << error << '\n';
            return status_usage;
        }
    }

    // Where the print jobs go: a command's standard input, or spool files
    // in printout/ of the working directory, each with its picture beside it.
    PngJobPreview print_preview;
    std::unique_ptr<PrinterSink> printer;
    if (line.has_printer_command) {
        CommandWords words = split_command_words(line.printer_command);
        if (!words.error.empty()) return usage_error(words.error);
        printer = std::make_unique<CommandSink>(std::move(words.words), console);
    } else {
        printer = std::make_unique<SpoolFileSink>("printout", console, &print_preview);
    }
    printer->set_fail_at(line.printer_fail_at);
    const int status = run_on_platform(line, std::move(script), console, *printer, trace.get());
    if (const int signal = stop_signal()) return status_after_signal + signal;
    return status;
}
