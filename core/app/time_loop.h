#pragma once
// The time loop: frame after frame until the run ends by itself, with the
// pause, the zoom, the history view, the time plot (bound-state decay), the
// spectrum (resonance tunnelling) and printing while the run is paused or
// has ended. It returns when the student presses Esc.
#include <functional>

#include "app/run.h"
#include "app/state.h"
#include "app/trace.h"
#include "platform/key_source.h"
#include "shell/graphics.h"

namespace ondulor {

// What the loop needs besides the records: the screen, the keys and the printer.
struct RunServices {
    GraphicsSurface& g;
    KeySource& keys;
    std::function<void()> print_screen;  // prints the page being shown (F3)
    FrameTrace* trace = nullptr;         // a row per completed frame, when asked for
};

// Runs the process that the set-up has prepared; returns when the student
// leaves the run with Esc (back to the same dialog) or the keyboard is gone.
void run_time_loop(ProgramState& state, RunServices& services);

}  // namespace ondulor
