#pragma once
// The classical comparison particle of a run: the model of the process with
// the values its set-up kept (free motion, the force ramp, the oscillator,
// the barrier or the step).
#include "app/state.h"

namespace ondulor {

// True for the processes that show a classical particle (1, 3, 4, 5, 8).
bool has_classical_particle(ProcessKind process);

// Calls the process's model with the run's time and dt: at time 0 it places
// the particle at its start, later it moves it on by one frame. Does nothing
// for the processes without a particle.
void step_classical_particle(ProgramState& state);

}  // namespace ondulor
