// ondulor in the browser: the same program over the web back end. The page
// passes the key script of its address (?keys=…) as "--keys SCRIPT"; the
// script is typed first, then the browser's keyboard and the on-screen keys
// take over. Its snap: tokens are passed over: the page has no files.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/program.h"
#include "app/trace.h"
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

}  // namespace

int main(int argc, char** argv) {
    ondulor_js_start(standard_palette.data(), static_cast<int>(standard_palette.size()));
    Console console;
    std::optional<KeyScript> script;
    if (argc == 3 && std::string_view(argv[1]) == "--keys") {
        script = parse_key_script(argv[2]);
        if (!script->error.empty()) {
            const std::string message = "The key script of the address (?keys=) is not understood: " +
                                        script->error + ". The page starts without it.";
            console.line("ondulor: " + message);
            ondulor_js_notice(message.c_str());
            script.reset();
        }
    }

    // The data files are embedded in the page, under /data of its file system.
    const DataFiles files{{"/data"}};
    auto state = std::make_unique<ProgramState>();
    auto raster = std::make_unique<Raster>();
    WebScreen screen(*raster);
    WebPrinterSink printer;
    // Every run since the page opened, for the page's "Download data".
    std::string error;
    auto trace = FrameTrace::open("/trace.csv", console, error, TracePlace::in_place);
    if (!trace) console.line("ondulor: no data trace: " + error);

    std::optional<ScriptKeySource> script_keys;
    if (script) {
        const SnapWriter no_files = [](const PagePixels&, const std::filesystem::path&) {
            return std::optional<std::string>{};
        };
        script_keys.emplace(std::move(*script), *raster, console, &screen, 0, no_files);
    }
    PageKeys keys(script_keys ? static_cast<KeySource&>(*script_keys) : screen,
                  script_keys ? &*script_keys : nullptr);
    Platform platform{*raster, keys, console, files};
    platform.printer = &printer;
    platform.trace = trace.get();
    const int status = run_program(*state, platform);
    trace.reset();
    ondulor_js_ended(status);
    return status;
}
