#include <cmath>

#include "app/observables.h"
#include "app/setup_blocks.h"
#include "app/setup_common.h"

namespace ondulor {

namespace {
// The flat-topped envelope e^{−u⁶} of the wave behind one slit.
constexpr double slit_envelope_power = 3.0;
// The probability axis runs from 0 to this.
constexpr double probability_top = 5.0;
}  // namespace

void set_up_two_slits(ProgramState& state) {
    RunState& run = state.run;
    SimulationGrid& grid = state.grid;
    FieldArrays& f = state.fields;
    const ProcessParameters& p = state.parameters;
    start_set_up(state, 4, 2);
    const double distance = p.param[3];
    const auto n = static_cast<std::size_t>(grid.n_points);
    grid.step = grid.extent / (grid.n_points - 1);
    state.slits.slit_shift = static_cast<std::int16_t>(std::round((distance / 2) / grid.step));

    // One packet at rest in the middle stands for the wave behind a slit;
    // its two shifted copies are superposed.
    run.amplitude = 1.0;
    run.k0 = 0.0;
    run.start_x = grid.extent / 2;
    run.envelope_power = slit_envelope_power;
    build_packet(state);
    for (std::size_t i = 1; i <= n; ++i) f.plot_x[i] = static_cast<float>(f.grid_x[i]);
    superpose_slit_waves(f, grid, state.slits);

    // Drawn with the axes exchanged: the coordinate runs vertically.
    state.ranges.x_max = static_cast<float>(probability_top);
    state.ranges.x_min = 0.0f;
    state.ranges.y_max = f.plot_x[n];
    state.ranges.y_min = f.plot_x[1];
    grid.shown_points = grid.n_points;
    state.hints.slit_distance = static_cast<float>(distance);
    state.hints.slit_width = static_cast<float>(run.width);

    // The packet is built at rest; k0 serves only the distance travelled.
    run.k0 = std::sqrt(run.energy / energy_unit);
    write_readouts(state.readouts, run, grid, 0.0);
}

}  // namespace ondulor
