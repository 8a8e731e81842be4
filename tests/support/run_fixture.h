#pragma once
// A process set up with its saved values, as the main program does after an
// accepted dialog, ready for the time loop.
#include "app/run.h"
#include "app/state.h"

namespace ondulor::testing {

inline void set_up_saved_run(ProgramState& state, ProcessKind process) { start_process(state, process); }

}  // namespace ondulor::testing
