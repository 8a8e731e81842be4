#pragma once
// The time loop: one frame after the other until the student presses Esc.
#include "app/state.h"
#include "platform/key_source.h"
#include "shell/graphics.h"

namespace ondulor {

// Returns true when a run ended with Esc (back to the same dialog), false
// while there is no run to show yet (back to the menu).
bool run_time_loop(ProgramState& state, GraphicsSurface& g, KeySource& keys);

}  // namespace ondulor
