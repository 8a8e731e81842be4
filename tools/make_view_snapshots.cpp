// make_view_snapshots: runs a few processes headless, with the program's own
// start, time loop and views, and writes the screens as PNG pictures, for a
// person to look at after changing a view.
//
//   make_view_snapshots DATA_DIR OUTPUT_DIR
//
// writes, into OUTPUT_DIR:
//   main_barrier.png          process 4, the packet at the barrier, mid-run
//   main_barrier_end.png      process 4, the screen of the ended run
//   history_barrier_45.png, _67.png, _90.png, _0.png, _22.png
//                             the history view of the ended process-4 run at
//                             θ = π/4 (F5), then one Space after another
//   history_barrier_45_zoom.png  the same at π/4, zoomed (F4)
//   main_diffraction.png      process 2, the first frame (the turned picture)
//   time_plot_decay.png       process 6, the logarithm of the probability of
//                             staying in the well, over the run (F6)
//   spectrum_whole.png, spectrum_left.png, spectrum_central.png, spectrum_right.png
//                             process 7 after its packet met the double
//                             barrier, F9 after F9
//
// Each run is typed as keys into the time loop, after the process was
// started with its dialog's defaults. For every run the tool prints
//   process P keys: KEYS
// and the same pictures come out of the program for the menu's keys of
// process P, Enter (the dialog's defaults), then KEYS:
//   ondulor --headless --keys 'Space Down … Enter Enter KEYS'
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/run.h"
#include "app/state.h"
#include "app/time_loop.h"
#include "headless/png_file.h"
#include "platform/console.h"
#include "platform/data_files.h"
#include "platform/key_script.h"
#include "platform/raster.h"
#include "platform/script_keys.h"
#include "shell/graphics.h"

namespace {

using namespace ondulor;

[[noreturn]] void fail(const std::string& why) {
    std::cerr << "make_view_snapshots: " << why << '\n';
    std::exit(1);
}

// One process, started with its defaults, and the keys typed into its run
// (snap: names are relative to the output folder).
struct Session {
    ProcessKind process;
    std::string keys;
};

// The frames a process completes before its run ends by itself.
int frames_until_end(ProcessKind process) {
    auto state = std::make_unique<ProgramState>();
    start_process(*state, process);
    int frames = 0;
    while (advance_frame(*state) == FrameEnd::completed) ++frames;
    return frames;
}

std::string wait(int polls) { return "wait:" + std::to_string(polls) + " "; }

// "wait:N F1" pauses after N frames: the loop polls once a frame.
std::vector<Session> sessions() {
    using enum ProcessKind;
    const int barrier = frames_until_end(rectangular_potential);
    const int tunnelling = frames_until_end(resonance_tunnelling);
    return {
        {rectangular_potential, wait(barrier * 6 / 10) + "F1 snap:main_barrier.png F1 " + wait(barrier) +
                "snap:main_barrier_end.png F5 snap:history_barrier_45.png Space snap:history_barrier_67.png "
                "Space snap:history_barrier_90.png Space snap:history_barrier_0.png "
                "Space snap:history_barrier_22.png Space F4 snap:history_barrier_45_zoom.png"},
        {two_slits, "F1 snap:main_diffraction.png"},
        {bound_state_decay, wait(500) + "F1 F6 snap:time_plot_decay.png"},
        {resonance_tunnelling, wait(tunnelling * 7 / 10) + "F1 F9 snap:spectrum_whole.png F9 snap:spectrum_left.png "
                                        "F9 snap:spectrum_central.png F9 snap:spectrum_right.png"},
    };
}

// Runs the session's process on a screen of its own; the keys end with Esc,
// as a headless script does, which leaves the run.
void run_session(const Session& session, const std::filesystem::path& data, const std::filesystem::path& out) {
    Raster raster;
    Console console;
    const DataFiles files{{data}};
    GraphicsSurface g{raster, console, files};
    graphics_on(g);
    load_fonts(g);
    KeyScript script = parse_key_script(session.keys);
    const std::string number = std::to_string(menu_number(session.process));
    if (!script.error.empty()) fail("keys of process " + number + ": " + script.error);
    const SnapWriter write = [&](const PagePixels& page, const std::filesystem::path& name) {
        const auto error = write_page_png(page, out / name);
        if (!error) std::cout << "wrote " << (out / name).string() << '\n';
        return error;
    };
    ScriptKeySource keys(std::move(script), raster, console, nullptr, 0, write);
    RunServices services{g, keys, [] {}};
    auto state = std::make_unique<ProgramState>();
    start_process(*state, session.process);
    run_time_loop(*state, services);
    keys.take_pending_snaps();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) fail("usage: make_view_snapshots DATA_DIR OUTPUT_DIR");
    const std::filesystem::path out = argv[2];
    std::error_code error;
    std::filesystem::create_directories(out, error);
    if (error) fail("cannot make " + out.string() + ": " + error.message());
    for (const Session& session : sessions()) {
        std::cout << "process " << menu_number(session.process) << " keys: " << session.keys << '\n';
        run_session(session, argv[1], out);
    }
    return 0;
}
