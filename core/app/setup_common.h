#pragma once
// The steps every process set-up takes in the same way: the grid size from
// the resolution, the packet and its first picture, the start-position
// search, one point of the potential, the plot ranges over the whole grid and
// the read-outs.
#include <cstddef>

#include "app/state.h"

namespace ondulor {

// log2_points = trunc(param[1]) + 5 and n_points = 2^log2_points, so a
// resolution of 1, 2 or 3 with any fraction gives 64, 128 or 256 points.
void size_grid(SimulationGrid& grid, const ProcessParameters& parameters);

// What every set-up begins with: E and w from the dialog fields that hold
// them (param[energy_field] and param[width_field]), the grid's size, and the
// carrier k0 = √(E/energy_unit) of a packet moving toward larger x.
void start_set_up(ProgramState& state, std::size_t energy_field, std::size_t width_field);
// τ, the propagation's sub-step: dt / substeps.
double sub_step(const SimulationGrid& grid);

// The grid, the kinetic table and the packet from amplitude, k0, start_x,
// width and envelope_power, over extent with n_points points.
void build_packet(ProgramState& state);

// plot_x and density of the packet just built.
void show_packet(FieldArrays& fields, const SimulationGrid& grid);

// Starts the packet as far left as its tail allows: x0 = base + f·w with
// f = 1, 1.2, 1.4, … until density[1] < threshold and x0 > 1/k0; never
// beyond L/2, and at L/2 at once when k0 = 0. Leaves start_factor, start_x,
// the packet and its picture.
void search_start_position(ProgramState& state, double base, double threshold);

// pot_cos and pot_sin at point i for the potential v (in units of
// energy_unit), and potential_ev[i] = v·energy_unit.
void set_potential_point(FieldArrays& fields, const SimulationGrid& grid, std::size_t i, double v);

// x from plot_x[1] to plot_x[N], y from y_min to y_max; all N points shown.
void plot_whole_grid(PlotRanges& ranges, SimulationGrid& grid, const FieldArrays& fields, double y_min,
                     double y_max);

// readout_time (0 at set-up), readout_second and readout_energy (the energy
// as typed); the current width starts at the packet's width.
void write_readouts(ReadoutTexts& readouts, RunState& run, const SimulationGrid& grid, double second);

}  // namespace ondulor
