#include "app/program.h"

#include <string>

#include "app/fine_run.h"
#include "app/run.h"
#include "app/time_loop.h"
#include "dialogs/parameter_dialog.h"
#include "print/screen_dump.h"
#include "shell/graphics.h"
#include "shell/menu.h"
#include "shell/title.h"

namespace ondulor {

namespace {
enum class Station { menu, restart };

// Which grid computes the run, and a word when the described grid cannot
// carry what was typed: on the console, which the window and the page show
// as a message, never in the pages.
void announce_grid(const ProgramState& state, Console& console) {
    console.line(grid_announcement(state));
    const std::string warning = described_grid_warning(state);
    if (!warning.empty()) console.line(warning);
}
}  // namespace

int run_program(ProgramState& state, Platform& platform) {
    GraphicsSurface g{platform.raster, platform.console, platform.files};
    RunServices services{g, platform.keys, [&] {
        if (platform.printer)
            print_screen(g, platform.keys, state.key_lines, state.printer_choice, *platform.printer);
    }, platform.trace};
    KeySource& keys = platform.keys;
    show_title(g, keys, state.glyphs);
    if (keys.gone()) return 0;

    Station station = Station::menu;
    for (;;) {
        switch (station) {
            case Station::menu:
                switch (choose_process(g, keys, state.menu, state.process)) {
                    case MenuResult::program_end: platform.console.line(exit_message); return 0;
                    case MenuResult::keyboard_gone: return 0;
                    case MenuResult::chosen: break;
                }
                station = Station::restart;
                break;

            case Station::restart: {
                if (!is_process(state.process)) {
                    station = Station::menu;
                    break;
                }
                open_process(state, state.process);
                if (run_parameter_dialog(dialog_records(state), g, keys) == 1) {
                    if (keys.gone()) return 0;
                    station = Station::menu;
                    break;
                }
                if (platform.grid_for_runs) state.grid_choice = platform.grid_for_runs();
                accept_process(state);
                announce_grid(state, platform.console);
                // Esc in a run leads back to the same dialog.
                run_time_loop(state, services);
                if (keys.gone()) return 0;
                station = Station::restart;
                break;
            }
        }
    }
}

}  // namespace ondulor
