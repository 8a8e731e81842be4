#pragma once
// A run on the fine grid beneath the described views: the set-up takes the
// values the described set-up derived from the typed fields (energy, width,
// amplitude, start, the process's geometry) and builds the same process with
// the physics exact; every frame the fine solution is sampled at the
// described display points, so the pictures, read-outs and end test are the
// described ones. Also: what each frame measures on whichever grid runs, and
// the words said at a run's start.
#include <string>

#include "app/observables.h"
#include "app/state.h"
#include "numerics/frame_numbers.h"

namespace ondulor {

// After the described set-up, when the fine grid is chosen.
void set_up_fine_grid(ProgramState& state);

// The frame's propagation on the fine grid, the display samples, and for the
// bound-state decay what has left the well.
void propagate_fine_frame(ProgramState& state);

// After the described completion: the peak and width from the fine density,
// the classical particle moved in the fine potential, the slits' waves.
void complete_fine_frame(ProgramState& state);

// ⟨k⟩, Δx, Δk, ⟨H⟩ and ΔH into run.measurements, on whichever grid runs.
void measure_run(ProgramState& state);

// Reflection, centre and transmission as the run's grid computes them.
ScatteringProbabilities run_scattering(const ProgramState& state);

// The numbers of frame `frame` for the trace and a front end's panel: the
// norm and ⟨x⟩ of the shown grid's points, run.measurements, and the shares
// of the central region where there is one. `norm_start` is the norm of
// frame 0 (at frame 0 itself its own is taken).
void measure_frame_numbers(const ProgramState& state, long frame, double norm_start, FrameNumbers& out);

// "fine grid: 8192 points" or "described grid: 256 points".
std::string grid_announcement(const ProgramState& state);
// On the described grid, a sentence when the typed values need wave numbers
// beyond what it holds (the packet's spread included); empty otherwise.
std::string described_grid_warning(const ProgramState& state);

}  // namespace ondulor
