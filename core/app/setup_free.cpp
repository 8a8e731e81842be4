#include <cmath>

#include "app/setup_blocks.h"
#include "app/setup_classical.h"
#include "app/setup_common.h"
#include "numerics/display_arrays.h"

namespace ondulor {

namespace {
// The packet's tail counts as off the left end below this density.
constexpr double tail_threshold = 1e-4f;
// Room above the packet's peak density 1.
constexpr double density_top = 1.1f;
}  // namespace

void set_up_free_movement(ProgramState& state) {
    RunState& run = state.run;
    SimulationGrid& grid = state.grid;
    start_set_up(state, 2, 3);
    grid.step = grid.extent / (grid.n_points - 1);
    run.amplitude = 1.0;
    run.envelope_power = 1.0;
    search_start_position(state, 0.0, tail_threshold);
    // Free space: the curve of the potential lies flat on the axis. The time
    // loop takes no potential step here, so the phase tables are not needed.
    clear_reals(state.fields.potential_ev, grid.n_points);
    step_classical_particle(state);
    plot_whole_grid(state.ranges, grid, state.fields, 0.0, density_top);
    write_readouts(state.readouts, run, grid, run.width);
}

}  // namespace ondulor
