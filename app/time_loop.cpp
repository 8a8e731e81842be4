#include "app/time_loop.h"

namespace ondulor {

// No run yet: the accepted values are kept and the student is back in the menu.
bool run_time_loop(ProgramState&, GraphicsSurface&, KeySource&) { return false; }

}  // namespace ondulor
