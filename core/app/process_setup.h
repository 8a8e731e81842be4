#pragma once
// The set-up of a process, in two halves around its dialog: the values the
// dialog and the run need before it opens, and after a start the grid,
// potential, packet, plot ranges and read-outs.
#include "app/state.h"

namespace ondulor {

void prepare_process(ProgramState& state);
void finish_process(ProgramState& state);

}  // namespace ondulor
