// ondulor in the browser: the same program over the web back end. The page
// passes the key script of its address (?keys=…) as "--keys SCRIPT"; the
// script is typed first, then the browser's keyboard and the on-screen keys
// take over. Its snap: tokens are passed over: the page has no files; its
// pace: tokens set the page's pace, as in the window. When the student ends
// the program the page offers to start it again.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/program.h"
#include "app/trace.h"
#include "platform/console.h"
#include "platform/data_files.h"
#include "platform/script_keys.h"
#include "platform/key_script.h"
#include "web/browser_calls.h"
#include "web/web_printer.h"
#include "web/web_screen.h"

namespace {

using namespace ondulor;

// The keys the program reads, counted for the page: its polls and whether the
// key script is used up (the page's test hooks show both).
class PageKeys : public KeySource {
public:
    PageKeys(KeySource& keys, const ScriptKeySource* script) : keys_(keys), script_(script) {}

    std::optional<std::uint16_t> poll() override {
        const auto word = keys_.poll();
        ondulor_js_polled(static_cast<int>(++polls_), !script_ || script_->finished() ? 1 : 0);
        return word;
    }
    bool gone() const override { return keys_.gone(); }
    void idle() override { keys_.idle(); }
    void service() override { keys_.service(); }
    PagePoint pointer_position() const override { return keys_.pointer_position(); }

private:
    KeySource& keys_;
    const ScriptKeySource* script_;
    long polls_ = 0;
};

// The program's fault lines ("ondulor: …") go to the page's message bar too:
// the text screen that holds them is hidden while graphics are on. Passing
// notices and the exit line are left out (the end screen shows the latter).
class PageNotices : public ConsoleListener {
public:
    void console_said(std::string_view text) override {
        if (!text.starts_with("ondulor: ")) return;
        const std::string line(text);
        ondulor_js_notice(line.c_str());
    }
};

// Every trace row since the page opened stays in the page's memory until it
// is downloaded: this bound keeps a long fast run (the decay at 480 frames/s
// writes about 63 kB a second) from filling it, with about four minutes of
// that run, or 50 000 frames.
constexpr std::size_t trace_bound_bytes = std::size_t{16} * 1024 * 1024;

// The value the page passes after `option` (--keys SCRIPT), if it does.
std::optional<std::string_view> page_argument(int argc, char** argv, std::string_view option) {
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::string_view(argv[i]) == option) return std::string_view(argv[i + 1]);
    return std::nullopt;
}

// The address's key script, or nothing (said) when there is none or it is
// not understood.
std::optional<KeyScript> address_script(int argc, char** argv, Console& console) {
    const auto text = page_argument(argc, argv, "--keys");
    if (!text) return std::nullopt;
    KeyScript script = parse_key_script(*text);
    if (script.error.empty()) return script;
    console.line("ondulor: the key script of the address (?keys=) is not understood: " + script.error +
                 ". The page starts without it.");
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    Console console;
    PageNotices notices;
    console.set_listener(&notices);

    // The data files are embedded in the page, under /data of its file system.
    const DataFiles files{{"/data"}};
    auto raster = std::make_unique<Raster>();
    WebScreen screen(*raster, console);
    WebPrinterSink printer;
    // Every run since the page opened, for the page's "Download data".
    std::string error;
    auto trace = FrameTrace::open("/trace.csv", console, error, TracePlace::in_place);
    if (trace) trace->limit_bytes(trace_bound_bytes);
    else console.line("ondulor: no data trace: " + error);
    // Started once the trace holds its header: the page takes that size for
    // a trace with no rows.
    ondulor_js_start(standard_palette.data(), static_cast<int>(standard_palette.size()));

    std::optional<ScriptKeySource> script_keys;
    if (auto script = address_script(argc, argv, console)) {
        const SnapWriter no_files = [](const PagePixels&, const std::filesystem::path&) {
            return std::optional<std::string>{};
        };
        script_keys.emplace(std::move(*script), *raster, console, &screen, 0, no_files);
    }
    // "Start again" runs the program anew inside the page, with the same
    // printer (its jobs count on), the same trace (its runs count on) and
    // the page's settings; the address's key script is typed only once.
    for (bool first = true;; first = false) {
        const bool scripted = first && script_keys;
        PageKeys keys(scripted ? static_cast<KeySource&>(*script_keys) : screen, scripted ? &*script_keys : nullptr);
        Platform platform{*raster, keys, console, files};
        platform.printer = &printer;
        platform.trace = trace.get();
        // The page's grid control (and ?grid=) may change between runs.
        platform.grid_for_runs = [] { return ondulor_js_grid() != 0 ? GridChoice::fine : GridChoice::described; };
        auto state = std::make_unique<ProgramState>();
        const int status = run_program(*state, platform);
        ondulor_js_ended(status);
        ondulor_js_wait_start_again();
    }
}
