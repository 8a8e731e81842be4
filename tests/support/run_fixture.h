#pragma once
// A process set up with its saved values, as the main program does after an
// accepted dialog, ready for the time loop.
#include "app/process_setup.h"
#include "app/state.h"

namespace ondulor::testing {

inline void set_up_saved_run(ProgramState& state, ProcessKind process) {
    state.process = process;
    for (std::size_t k = 1; k <= 6; ++k)
        state.parameters.param[k] = state.saved_parameters[static_cast<std::size_t>(process)][k];
    prepare_process(state);
    // What every dialog leaves behind when it starts a run.
    state.pages.active_page = 1;
    state.pages.frame_build = 1;
    finish_process(state);
}

}  // namespace ondulor::testing
