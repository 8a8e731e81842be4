#pragma once
// The time loop: one frame after the other until the student presses Esc.
#include "app/state.h"
#include "platform/key_source.h"
#include "shell/graphics.h"

namespace ondulor {

void run_time_loop(ProgramState& state, GraphicsSurface& g, KeySource& keys);

}  // namespace ondulor
