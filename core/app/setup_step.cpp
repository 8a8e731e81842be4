#include <algorithm>
#include <cmath>

#include "app/setup_blocks.h"
#include "app/setup_classical.h"
#include "app/setup_common.h"

namespace ondulor {

namespace {
// 25 Å per 64 points: 25, 50 or 100 Å.
constexpr double extent_per_point = 25.0 / 64.0;
constexpr double tail_threshold = 1e-5f;
constexpr double density_headroom = 4.0;
}  // namespace

void set_up_step_potential(ProgramState& state) {
    RunState& run = state.run;
    SimulationGrid& grid = state.grid;
    RegionBounds& regions = state.regions;
    const GridDoubles& x = state.fields.grid_x;
    const ProcessParameters& p = state.parameters;
    start_set_up(state, 2, 3);
    state.step_potential.step_height = p.param[4];
    const double vs = state.step_potential.step_height;
    const std::int16_t n = grid.n_points;
    const auto half = static_cast<std::size_t>(n / 2);
    grid.extent = n * extent_per_point;
    grid.step = grid.extent / (n - 1);
    const double l = grid.extent;

    state.hints.energy_level = static_cast<float>(run.energy);
    run.amplitude = std::sqrt(std::max(std::abs(vs), run.energy));
    run.envelope_power = 1.0;
    search_start_position(state, 0.0, tail_threshold);
    // On the longer grids the search leaves the packet far from the step:
    // a start left of L/4 is mirrored about L/4.
    if (l / 4 > run.start_x) run.start_x = l / 2 - run.start_x;
    build_packet(state);
    show_packet(state.fields, grid);

    // The step lies in the middle, between the points N/2 and N/2 + 1.
    for (std::size_t i = 1; i <= static_cast<std::size_t>(n); ++i)
        set_potential_point(state.fields, grid, i, x[i] < l / 2 ? 0.0 : vs / energy_unit);
    show_packet(state.fields, grid);

    state.step_potential.x_step = (x[half + 1] + x[half]) / 2;
    step_classical_particle(state);
    // An empty central region: the step has no width.
    regions.region_first = static_cast<std::int16_t>(n / 2 + 1);
    regions.region_last = static_cast<std::int16_t>(n / 2);

    plot_whole_grid(state.ranges, grid, state.fields, std::min(vs, 0.0),
                    density_headroom * run.amplitude * run.amplitude);
    write_readouts(state.readouts, run, grid, run.width);
}

}  // namespace ondulor
