#include "app/process_setup.h"

#include "app/setup_blocks.h"

namespace ondulor {

// The processes are not set up yet: a started dialog goes straight back to the menu.
void prepare_process(ProgramState& state) {
    state.history.frame_count = 1;
    // The processes whose grid extent does not depend on their fields know it
    // before the dialog; the oscillators' dialog derives its energy limit from
    // it (param[0]).
    double extent = 0.0;
    switch (state.process) {
        case 1: case 2: extent = 30.0; break;
        case 3: extent = 25.0; break;
        case 5: extent = 35.0; break;
        default: return;
    }
    state.run.extent = extent;
    state.parameters.param[0] = static_cast<float>(extent);
}

void finish_process(ProgramState& state) {
    switch (state.process) {
        case 1: set_up_free_movement(state); break;
        case 2: set_up_two_slits(state); break;
        case 3: set_up_oscillator(state); break;
        case 4: set_up_rectangular_potential(state); break;
        case 5: set_up_constant_force(state); break;
        case 6: set_up_bound_state_decay(state); break;
        case 7: set_up_resonance_tunnelling(state); break;
        case 8: set_up_step_potential(state); break;
        default: break;
    }
}

}  // namespace ondulor
