#include "app/process_setup.h"

namespace ondulor {

// The processes are not set up yet: a started dialog goes straight back to the menu.
void prepare_process(ProgramState& state) { state.history.frame_count = 1; }

void finish_process(ProgramState&) {}

}  // namespace ondulor
