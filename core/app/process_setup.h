#pragma once
// The set-up of a process, in two halves around its dialog: the values the
// dialog and the run need before it opens, and after a start the grid,
// potential, packet, plot ranges and read-outs. Only the run API
// (app/run.h) calls them, inside the whole start sequence.
#include "app/state.h"

namespace ondulor {

void prepare_process(ProgramState& state);
void finish_process(ProgramState& state);

}  // namespace ondulor
