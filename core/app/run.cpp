/*
 * Carries a process from its saved fields to a running simulation and then steps it frame by
 * frame. open_process must come before the fields are changed and accept_process after, since the
 * first overwrites param and the second stores and uses it. Each frame first moves ψ, then tests
 * for the end, and only then advances the clock and everything derived from it. grid_choice
 * selects the fine or the described path within both halves of a frame.
 */
#include "app/run.h"

#include "app/fine_run.h"
#include "app/observables.h"
#include "app/process_setup.h"
#include "app/setup_classical.h"
#include "numerics/propagation.h"

namespace ondulor {

int last_parameter_slot(ProcessKind process) {
    switch (process) {
        case ProcessKind::free_movement: return 3;
        case ProcessKind::oscillator:
        case ProcessKind::rectangular_potential:
        case ProcessKind::resonance_tunnelling: return 5;
        default: return 4;
    }
}

// Runs before prepare_process, which overrides only some of these values; a process that sets no
// extent of its own keeps the 20 given here.
void reset_for_restart(ProgramState& state) {
    state.pages.view_mode = ViewMode::main;
    state.readouts.readout_mode = 1;
    state.fields.absorber.absorb_on = 0;
    state.hints.energy_level = 0.0f;
    state.grid.time = 0.0;
    state.grid.extent = 20.0;
    state.grid.n_points = 64;
    state.grid.substeps = 1;
}

void open_process(ProgramState& state, ProcessKind kind) {
    reset_for_restart(state);
    state.process = kind;
    const std::size_t row = menu_row(kind);
    for (std::size_t k = 1; k <= 6; ++k) state.parameters.param[k] = state.saved_parameters[row][k];
    prepare_process(state);
}

// The fields are saved before the set-up runs, and only up to the last slot of the dialog. The
// fine set-up comes last because it builds on values the described one derives; grid_choice must
// be settled by then.
void accept_process(ProgramState& state) {
    const std::size_t row = menu_row(state.process);
    const auto last = static_cast<std::size_t>(last_parameter_slot(state.process));
    for (std::size_t k = 1; k <= last; ++k) state.saved_parameters[row][k] = state.parameters.param[k];
    finish_process(state);
    set_up_fine_grid(state);
}

void start_process(ProgramState& state, ProcessKind kind, std::span<const TypedField> typed) {
    open_process(state, kind);
    for (const TypedField& field : typed) state.parameters.param[field.slot] = field.value;
    state.pages.begin_run();
    accept_process(state);
}

// Tests ψ rather than the density, which still belongs to the frame before. With y_max = 3 the
// threshold is 2, so the run ends at 0.016 at the far edge or 0.002 at point 1. The decay tests
// the last point of the whole grid, not of the shown part.
bool run_has_ended(const ProgramState& s) {
    const RunState& run = s.run;
    const SimulationGrid& grid = s.grid;
    const double threshold = s.process == ProcessKind::two_slits ? s.ranges.x_max / 3.0 : s.ranges.y_max / 1.5f;
    const bool whole_grid = s.process == ProcessKind::bound_state_decay;
    const auto edge = static_cast<std::size_t>(whole_grid ? grid.n_points : grid.shown_points);
    const WaveFunction& psi = s.fields.psi;
    const double at_edge = psi.re[edge] * psi.re[edge] + psi.im[edge] * psi.im[edge];
    const double at_start = psi.re[1] * psi.re[1] + psi.im[1] * psi.im[1];
    return at_edge >= 0.008f * threshold || at_start >= 0.001f * threshold ||
           (s.process == ProcessKind::oscillator && run.time_ns > 1.5e-5f);
}

void propagate_frame(ProgramState& s) {
    constexpr auto max_frames = static_cast<std::int16_t>(history_frames);
    if (s.history.frame_count < max_frames) ++s.history.frame_count;
    if (s.grid_choice == GridChoice::fine) {
        propagate_fine_frame(s);
        return;
    }
    SimulationGrid& grid = s.grid;
    FieldArrays& f = s.fields;
    for (int k = 0; k < grid.substeps; ++k) {
        kinetic_step(f.psi.im, f.psi.re, grid.n_points, grid.log2_points, f.kinetic.kin_cos, f.kinetic.kin_sin);
        if (has_potential(s.process))
            potential_step(f.psi.im, f.psi.re, f.potential.pot_cos, f.potential.pot_sin, grid.n_points,
                           f.absorber.absorb_on, f.absorber.mask, f.absorber.absorb_start);
    }
    // Must precede complete_frame, which advances time_ns; the sample is recorded even if the end
    // test then stops the run.
    if (s.process == ProcessKind::bound_state_decay)
        decay_bookkeeping(s.decay_history, s.readouts, s.decay, s.fields, s.run.time_ns);
}

FrameEnd complete_frame(ProgramState& s) {
    if (run_has_ended(s)) return FrameEnd::run_ended;
    RunState& run = s.run;
    SimulationGrid& grid = s.grid;
    grid.time += grid.dt;
    run.time_ns = grid.time * time_unit_ns;
    write_readout(s.readouts.readout_time, run.time_ns);
    // width_now is refreshed by update_density further down, so this is the width found in the
    // frame before.
    if (s.readouts.readout_mode == 1) write_readout(s.readouts.readout_second, run.width_now);
    // The two slits' packet spreads from rest; the distance is the path of a
    // particle moving at the speed 2·k0 of its energy.
    if (s.readouts.readout_mode == 3) write_readout(s.readouts.readout_second, 2.0 * run.k0 * grid.time);
    update_density(s);
    if (s.grid_choice == GridChoice::fine) {
        complete_fine_frame(s);
    } else {
        step_classical_particle(s);
    }
    measure_run(s);
    return FrameEnd::completed;
}

FrameEnd advance_frame(ProgramState& state) {
    propagate_frame(state);
    return complete_frame(state);
}

}  // namespace ondulor
