#include <algorithm>
#include <cmath>

#include "app/setup_blocks.h"
#include "app/setup_classical.h"
#include "app/setup_common.h"

namespace ondulor {

namespace {
// The packet's search starts this far left of the grid's centre.
constexpr double search_offset = 12.5;
// A well's depth scales the amplitude as a barrier's height does.
constexpr double depth_per_density = 4.5f;
constexpr double tail_fraction = 1e-4f;
constexpr double density_headroom = 4.5f;
}  // namespace

void set_up_rectangular_potential(ProgramState& state) {
    RunState& run = state.run;
    RectangleSetup& barrier = state.rectangle;
    SimulationGrid& grid = state.grid;
    RegionBounds& regions = state.regions;
    const GridDoubles& x = state.fields.grid_x;
    const ProcessParameters& p = state.parameters;
    start_set_up(state, 2, 3);
    barrier.barrier_width = p.param[4];
    barrier.barrier_height = p.param[5];
    const double b = barrier.barrier_width;
    const double v0 = barrier.barrier_height;
    const std::int16_t n = grid.n_points;
    // The step, set before the dialog, is the same for every resolution:
    // finer grids are longer.
    const double dx = grid.step;
    grid.extent = (n - 1) * dx;
    const double middle = grid.extent / 2;

    state.hints.energy_level = static_cast<float>(run.energy);
    run.amplitude = std::max(std::sqrt(run.energy), std::sqrt(std::abs(v0) / depth_per_density));
    run.envelope_power = 1.0;
    search_start_position(state, middle - search_offset, run.amplitude * tail_fraction);

    // A potential narrower than one step still has one point, N/2.
    regions.region_first = n;
    regions.region_last = 0;
    const bool resolved = b > dx;
    if (!resolved) regions.region_first = regions.region_last = static_cast<std::int16_t>(n / 2);
    for (std::int16_t i = 1; i <= n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const bool inside = resolved ? middle - b / 2 < x[at] && x[at] < middle + b / 2 : i == n / 2;
        if (inside && resolved) {
            regions.region_first = std::min(regions.region_first, i);
            regions.region_last = std::max(regions.region_last, i);
        }
        set_potential_point(state.fields, grid, at, inside ? v0 / energy_unit : 0.0);
    }
    // The dialog's widths keep the region clear of both grid ends.
    const auto first = static_cast<std::size_t>(regions.region_first);
    const auto last = static_cast<std::size_t>(regions.region_last);
    barrier.x_right = (x[last + 1] + x[last]) / 2;
    barrier.x_left = (x[first - 1] + x[first]) / 2;

    step_classical_particle(state);
    plot_whole_grid(state.ranges, grid, state.fields, std::min(v0, 0.0),
                    density_headroom * run.amplitude * run.amplitude);
    write_readouts(state.readouts, run, grid, run.width);
}

}  // namespace ondulor
