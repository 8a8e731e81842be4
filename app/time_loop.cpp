#include "app/time_loop.h"

namespace ondulor {

// No run yet: the loop ends at once, as Esc would.
void run_time_loop(ProgramState&, GraphicsSurface&, KeySource&) {}

}  // namespace ondulor
