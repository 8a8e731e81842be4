#include "app/program.h"

#include "app/process_setup.h"
#include "app/time_loop.h"
#include "dialogs/parameter_dialog.h"
#include "print/screen_dump.h"
#include "shell/graphics.h"
#include "shell/menu.h"
#include "shell/title.h"

namespace ondulor {

void reset_for_restart(ProgramState& state) {
    state.pages.view_mode = 1;
    state.readouts.readout_mode = 1;
    state.fields.absorber.absorb_on = 0;
    state.hints.energy_level = 0.0f;
    state.grid.time = 0.0;
    state.grid.extent = 20.0;
    state.grid.n_points = 64;
    state.grid.substeps = 1;
}

int last_parameter_slot(ProcessKind process) {
    switch (process) {
        case 1: return 3;
        case 3: case 4: case 7: return 5;
        default: return 4;
    }
}

namespace {
enum class Station { menu, restart };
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
                reset_for_restart(state);
                if (state.process < 1 || state.process > process_count) {
                    station = Station::menu;
                    break;
                }
                const auto row = static_cast<std::size_t>(state.process);
                for (std::size_t k = 1; k <= 6; ++k) state.parameters.param[k] = state.saved_parameters[row][k];
                prepare_process(state);
                if (run_parameter_dialog(dialog_records(state), g, keys) == 1) {
                    if (keys.gone()) return 0;
                    station = Station::menu;
                    break;
                }
                const auto last = static_cast<std::size_t>(last_parameter_slot(state.process));
                for (std::size_t k = 1; k <= last; ++k) state.saved_parameters[row][k] = state.parameters.param[k];
                finish_process(state);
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
