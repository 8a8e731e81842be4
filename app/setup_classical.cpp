/*
 * Advances the classical comparison particle of a run by one frame, choosing the motion model by
 * process number. The inputs come from state.run and the result goes into state.particle, which
 * the main view then draws. The time loop calls the step after it has added dt to run.time, so the
 * models receive the time of the new frame.
 */
#include "app/setup_classical.h"

#include "numerics/display_arrays.h"

namespace ondulor {

// These cases must match the ones step_classical_particle handles; for other processes that
// function leaves the particle untouched.
bool has_classical_particle(ProcessKind process) {
    switch (process) {
        case 1: case 3: case 4: case 5: case 8: return true;
        default: return false;
    }
}

void step_classical_particle(ProgramState& state) {
    const RunState& r = state.run;
    ClassicalParticle& p = state.particle;
    switch (state.process) {
        // Free movement is the constant-force model with a force drop of 0.0; process 5 passes its
        // real drop to the same function.
        case 1: classical_field_step(p, r.start_x, 0.0, energy_unit, r.k0, r.dt, r.time, r.n_points); break;
        case 3:
            classical_oscillator_step(p, r.energy, energy_unit, r.anharmonicity, r.extent, r.time, r.dt,
                                      r.n_points);
            break;
        case 4:
            classical_barrier_step(p, r.start_x, r.barrier_height, energy_unit, r.energy, r.dt, r.time,
                                   r.x_left, r.x_right, r.n_points);
            break;
        case 5:
            classical_field_step(p, r.start_x, r.force_drop, energy_unit, r.k0, r.dt, r.time, r.n_points);
            break;
        case 8:
            // The step acts as a barrier from the step to the end of the grid.
            classical_barrier_step(p, r.start_x, r.step_height, energy_unit, r.energy, r.dt, r.time, r.x_step,
                                   r.extent, r.n_points);
            break;
        default: break;
    }
}

}  // namespace ondulor
