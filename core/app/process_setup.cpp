#include "app/process_setup.h"

#include "app/setup_blocks.h"

namespace ondulor {

// Before the dialog: what the dialog and the run need whatever values the
// student types. The extent is known here for the processes whose grid does
// not depend on their fields; the oscillators' dialog derives its energy
// limit from it (param[0]).
void prepare_process(ProgramState& state) {
    SimulationGrid& grid = state.grid;
    grid.time = 0.0;
    state.history.frame_count = 1;
    // 0.025 is a single-precision literal: the frame step is 0.02500000037252903.
    grid.dt = 0.025f;
    switch (state.process) {
        case ProcessKind::free_movement:
            grid.extent = 30.0;
            state.readouts.readout_mode = 1;
            break;
        case ProcessKind::two_slits:
            grid.extent = 30.0;
            state.hints.slit_extent = 30.0f;
            grid.dt = 0.05f;
            state.readouts.readout_mode = 3;
            break;
        case ProcessKind::oscillator:
            grid.extent = 25.0;  // the read-out mode keeps 1 from the restart
            break;
        case ProcessKind::rectangular_potential:
            grid.step = 25.0 / 63.0;
            state.readouts.readout_mode = 2;
            state.fields.absorber.absorb_on = 0;
            break;
        case ProcessKind::constant_force:
            grid.extent = 35.0;
            state.readouts.readout_mode = 2;
            break;
        case ProcessKind::bound_state_decay:
            state.readouts.readout_mode = 2;
            state.decay_history.sample_counter = 0;
            state.decay_history.sample_interval = 1;
            break;
        case ProcessKind::resonance_tunnelling:
            state.tunnelling.length_scale = 25.0;
            state.readouts.readout_mode = 2;
            state.fields.absorber.absorb_on = 0;
            break;
        case ProcessKind::step_potential:
            state.readouts.readout_mode = 2;
            state.fields.absorber.absorb_on = 0;
            break;
        default:
            return;
    }
    state.parameters.param[0] = static_cast<float>(grid.extent);
}

void finish_process(ProgramState& state) {
    switch (state.process) {
        case ProcessKind::free_movement: set_up_free_movement(state); break;
        case ProcessKind::two_slits: set_up_two_slits(state); break;
        case ProcessKind::oscillator: set_up_oscillator(state); break;
        case ProcessKind::rectangular_potential: set_up_rectangular_potential(state); break;
        case ProcessKind::constant_force: set_up_constant_force(state); break;
        case ProcessKind::bound_state_decay: set_up_bound_state_decay(state); break;
        case ProcessKind::resonance_tunnelling: set_up_resonance_tunnelling(state); break;
        case ProcessKind::step_potential: set_up_step_potential(state); break;
        default: break;
    }
}

}  // namespace ondulor
