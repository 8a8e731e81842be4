#pragma once
// The set-up of each process once its dialog has been accepted: the grid,
// the packet, the potential with its phase tables, the plot ranges, the
// shown points, the read-outs, the classical particle, and for the processes
// with a well, barrier or step the central region and what depends on it.
// Each reads the values its prepare step and its dialog left in the state.
#include "app/state.h"

namespace ondulor {

void set_up_free_movement(ProgramState& state);          // process 1
void set_up_two_slits(ProgramState& state);              // process 2
void set_up_oscillator(ProgramState& state);             // process 3
void set_up_rectangular_potential(ProgramState& state);  // process 4
void set_up_constant_force(ProgramState& state);         // process 5
void set_up_bound_state_decay(ProgramState& state);      // process 6
void set_up_resonance_tunnelling(ProgramState& state);   // process 7
void set_up_step_potential(ProgramState& state);         // process 8

}  // namespace ondulor
