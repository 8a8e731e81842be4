#include "app/setup_common.h"

#include <cmath>

#include "app/observables.h"
#include "numerics/display_arrays.h"
#include "numerics/initial_state.h"

namespace ondulor {

namespace {
// Each failed try moves the packet on by a fifth of its width.
constexpr double start_factor_step = 0.2f;
}  // namespace

void size_grid(SimulationGrid& grid, const ProcessParameters& parameters) {
    // The dialog accepts a resolution whose integer part is 1, 2 or 3, so
    // the grid never outgrows the storage of 256 points.
    const auto resolution = static_cast<std::int16_t>(std::trunc(parameters.param[1]));
    grid.log2_points = static_cast<std::int16_t>(resolution + 5);
    grid.n_points = static_cast<std::int16_t>(1 << grid.log2_points);
}

void start_set_up(ProgramState& state, std::size_t energy_field, std::size_t width_field) {
    RunState& run = state.run;
    run.energy = state.parameters.param[energy_field];
    run.width = state.parameters.param[width_field];
    size_grid(state.grid, state.parameters);
    run.k0 = std::sqrt(run.energy / energy_unit);
}

double sub_step(const SimulationGrid& grid) { return grid.dt / grid.substeps; }

void build_packet(ProgramState& state) {
    RunState& run = state.run;
    SimulationGrid& grid = state.grid;
    FieldArrays& f = state.fields;
    make_initial_state(run.amplitude, grid.n_points, sub_step(grid), grid.extent, f.psi.im, f.psi.re,
                       f.kinetic.kin_cos, f.kinetic.kin_sin, run.k0, f.grid_x, run.start_x, run.width,
                       run.envelope_power, state.process);
}

void show_packet(FieldArrays& f, const SimulationGrid& grid) {
    make_display_arrays(f.plot_x, f.grid_x, f.density, f.psi.im, f.psi.re, grid.n_points);
}

void search_start_position(ProgramState& state, double base, double threshold) {
    RunState& run = state.run;
    SimulationGrid& grid = state.grid;
    const double middle = grid.extent / 2;
    run.start_factor = 1.0;
    for (;;) {
        bool capped = false;
        run.start_x = base + run.start_factor * run.width;
        if (run.start_x >= middle || run.k0 == 0.0) {
            run.start_x = middle;
            capped = true;
        }
        build_packet(state);
        show_packet(state.fields, state.grid);
        if (run.k0 == 0.0 || capped) return;
        // The tail must be negligible at the first point, and the centre
        // more than one reduced wavelength 1/k0 from the left end.
        const bool tail_touches_end = state.fields.density[1] >= threshold;
        if (!tail_touches_end && 1.0 / run.k0 < run.start_x) return;
        run.start_factor += start_factor_step;
    }
}

void set_potential_point(FieldArrays& f, const SimulationGrid& grid, std::size_t i, double v) {
    const double tau = sub_step(grid);
    f.potential.pot_cos[i] = std::cos(-v * tau);
    f.potential.pot_sin[i] = std::sin(-v * tau);
    f.potential_ev[i] = static_cast<float>(v * energy_unit);
}

void plot_whole_grid(PlotRanges& ranges, SimulationGrid& grid, const FieldArrays& f, double y_min,
                     double y_max) {
    const auto n = static_cast<std::size_t>(grid.n_points);
    ranges.x_min = f.plot_x[1];
    ranges.x_max = f.plot_x[n];
    ranges.y_min = static_cast<float>(y_min);
    ranges.y_max = static_cast<float>(y_max);
    grid.shown_points = grid.n_points;
}

void write_readouts(ReadoutTexts& readouts, RunState& run, const SimulationGrid& grid, double second) {
    // time_ns too: the decay's first history sample pairs with it before the
    // first frame's own time is known.
    run.time_ns = grid.time * time_unit_ns;
    run.width_now = run.width;
    write_readout(readouts.readout_time, run.time_ns);
    write_readout(readouts.readout_second, second);
    write_readout(readouts.readout_energy, run.energy);
}

}  // namespace ondulor
