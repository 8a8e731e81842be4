#include <cmath>

#include "app/setup_blocks.h"
#include "app/setup_classical.h"
#include "app/setup_common.h"

namespace ondulor {

namespace {
// Two propagation sub-steps per frame: the well's phase varies fastest.
constexpr std::int16_t oscillator_substeps = 2;
// The packet's peak density A² is the well's height above E at the grid ends
// divided by 50·a + 4.2, so the curve drawn on the base line E stays in the plot.
constexpr double amplitude_divisor_slope = 50.0;
constexpr double amplitude_divisor_base = 4.2f;
// Below this the well counts as harmonic, and the packet keeps the
// Gaussian form whose current width the read-out can follow.
constexpr double harmonic_limit = 1e-20f;
}  // namespace

void set_up_oscillator(ProgramState& state) {
    RunState& run = state.run;
    SimulationGrid& grid = state.grid;
    FieldArrays& f = state.fields;
    const ProcessParameters& p = state.parameters;
    start_set_up(state, 2, 3);
    run.envelope_power = p.param[4];
    state.oscillator.anharmonicity = p.param[5];
    const double a = state.oscillator.anharmonicity;
    const auto n = static_cast<std::size_t>(grid.n_points);
    grid.step = grid.extent / (grid.n_points - 1);
    grid.substeps = oscillator_substeps;

    // The packet starts in the middle of the well with the kinetic energy E.
    state.hints.energy_level = static_cast<float>(run.energy);
    run.start_x = grid.extent / 2;
    const double h = grid.extent / 2;
    const double h2 = h * h;
    // The potential at the grid ends minus E.
    const double headroom = energy_unit * (0.5 * a * h2 * h2 + 0.5 * h2) - run.energy;
    run.amplitude = std::sqrt(headroom / (amplitude_divisor_slope * a + amplitude_divisor_base));
    build_packet(state);
    show_packet(f, grid);

    for (std::size_t i = 1; i <= n; ++i) {
        const double u = f.grid_x[i] - grid.extent / 2;
        const double u2 = u * u;
        set_potential_point(f, grid, i, 0.5 * a * u2 * u2 + 0.5 * u2);
    }

    step_classical_particle(state);
    plot_whole_grid(state.ranges, grid, f, 0.0, f.potential_ev[n]);
    const bool gaussian_in_harmonic_well = run.envelope_power == 1.0 && a < harmonic_limit;
    state.readouts.readout_mode = gaussian_in_harmonic_well ? 1 : 2;
    write_readouts(state.readouts, run, grid, run.width);
}

}  // namespace ondulor
