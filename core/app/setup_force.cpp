#include <algorithm>
#include <cmath>

#include "app/setup_blocks.h"
#include "app/setup_classical.h"
#include "app/setup_common.h"

namespace ondulor {

namespace {
// The ramp falls from |F| at x = 0 to 0 here and is flat beyond.
constexpr double ramp_end = 20.0;
// Only the points up to about this x are handed to the views.
constexpr double shown_extent = 30.0;
// Start on the ramp, or as far from the shown end on the flat part.
constexpr double start_on_ramp = 6.8f;
// An amplitude this small (E + F = 0) would leave the plot without a range.
constexpr double amplitude_floor = 1e-37f;
constexpr double density_headroom = 2.2f;
}  // namespace

void set_up_constant_force(ProgramState& state) {
    RunState& run = state.run;
    ForceSetup& ramp = state.force;
    SimulationGrid& grid = state.grid;
    FieldArrays& f = state.fields;
    const ProcessParameters& p = state.parameters;
    start_set_up(state, 2, 3);
    ramp.force_drop = p.param[4];
    const double e = run.energy;
    const double drop = std::abs(ramp.force_drop);
    const bool against_ramp = ramp.force_drop < 0;
    const auto n = static_cast<std::size_t>(grid.n_points);
    grid.step = grid.extent / (grid.n_points - 1);
    const double dx = grid.step;

    // Against the ramp the packet starts on the flat part moving left; with
    // it, on the ramp moving right, carrying the ramp's height as well.
    if (against_ramp) {
        run.amplitude = std::sqrt(std::max(e, drop));
        run.k0 = -run.k0;
    } else {
        run.amplitude = std::sqrt(e + ramp.force_drop);
    }
    if (!(run.amplitude > amplitude_floor)) run.amplitude = 1.0;

    state.ranges.y_max = static_cast<float>(density_headroom * run.amplitude * run.amplitude);
    state.ranges.y_min = 0.0f;
    state.ranges.x_min = 0.0f;
    grid.shown_points = static_cast<std::int16_t>(std::trunc(shown_extent / dx) + 1);
    state.ranges.x_max = static_cast<float>((grid.shown_points - 1) * dx);

    run.envelope_power = 1.0;
    run.start_x = against_ramp ? shown_extent - start_on_ramp : start_on_ramp;
    build_packet(state);
    show_packet(f, grid);
    step_classical_particle(state);

    for (std::size_t i = 1; i <= n; ++i) {
        const double v = (ramp_end - f.grid_x[i]) * (drop / energy_unit) / ramp_end;
        set_potential_point(f, grid, i, std::max(v, 0.0));
    }

    // The packet's total energy at its start (the ramp is 0 beyond 20 Å).
    ramp.v_start = (drop / ramp_end) * (ramp_end - run.start_x);
    state.hints.energy_level = static_cast<float>(against_ramp ? e : e + ramp.v_start);
    write_readouts(state.readouts, run, grid, run.width);
}

}  // namespace ondulor
