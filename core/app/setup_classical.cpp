/*
 * Matches the running process to a classical model and moves the one shared particle with it,
 * using values the process's set-up has already stored. The two switches are independent, so a
 * process added to one must be added to the other.
 */
#include "app/setup_classical.h"

#include "numerics/display_arrays.h"

namespace ondulor {

bool has_classical_particle(ProcessKind process) {
    switch (process) {
        case ProcessKind::free_movement:
        case ProcessKind::oscillator:
        case ProcessKind::rectangular_potential:
        case ProcessKind::constant_force:
        case ProcessKind::step_potential: return true;
        default: return false;
    }
}

void step_classical_particle(ProgramState& state) {
    const SimulationGrid& grid = state.grid;
    const RunState& r = state.run;
    const double t = grid.time;
    const double dt = grid.dt;
    const std::int16_t n = grid.n_points;
    ClassicalParticle& p = state.particle;
    switch (state.process) {
        // Free motion reuses the constant-force model with a drop of 0.
        case ProcessKind::free_movement:
            classical_field_step(p, r.start_x, 0.0, energy_unit, r.k0, dt, t, n);
            break;
        case ProcessKind::oscillator:
            classical_oscillator_step(p, r.energy, energy_unit, state.oscillator.anharmonicity, grid.extent, t, dt,
                                      n);
            break;
        case ProcessKind::rectangular_potential: {
            const RectangleSetup& b = state.rectangle;
            // The edges lie midway between grid points, so the width used here can differ from the
            // b typed in the dialog.
            classical_barrier_step(p, r.start_x, b.barrier_height, energy_unit, r.energy, dt, t, b.x_left, b.x_right,
                                   n);
            break;
        }
        case ProcessKind::constant_force:
            // For a negative drop the set-up has already negated k0 and put start_x at 30 − 6.8 =
            // 23.2 Å, so no sign is changed here.
            classical_field_step(p, r.start_x, state.force.force_drop, energy_unit, r.k0, dt, t, n);
            break;
        case ProcessKind::step_potential:
            // The step acts as a barrier from the step to the end of the grid.
            classical_barrier_step(p, r.start_x, state.step_potential.step_height, energy_unit, r.energy, dt, t,
                                   state.step_potential.x_step, grid.extent, n);
            break;
        default: break;
    }
}

}  // namespace ondulor
