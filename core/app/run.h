#pragma once
// The one way to start a process and to run its frames. The program, the
// tools, the benchmarks and the tests all go through here, so that a run set
// up anywhere is the run the student gets for the same keys.
//
// A process starts in two halves around its dialog: open_process gives the
// dialog what it shows, accept_process turns the accepted fields into the
// run. start_process does both with the fields a student would type, for
// callers that have no dialog. A frame is propagate_frame then
// complete_frame; the time loop polls the keyboard between the two (a pause
// there leaves the frame propagated but not yet completed), everything else
// calls advance_frame.
#include <cstddef>
#include <initializer_list>
#include <span>

#include "app/state.h"

namespace ondulor {

// A field the student changes in the dialog: slot k of param and its value.
struct TypedField {
    std::size_t slot = 0;
    float value = 0.0f;
};

// The last parameter slot a process's dialog fills: param[3], [4] or [5].
int last_parameter_slot(ProcessKind process);

// The resets of the restart point, done before every dialog.
void reset_for_restart(ProgramState& state);

// Before the dialog: the restart resets, the process's last accepted fields
// copied into param[1 … 6], and what the dialog and the run need whatever
// the student types. The kind must be one of the menu's processes.
void open_process(ProgramState& state, ProcessKind kind);

// After an accepted dialog: the fields kept for the next time this process
// is chosen, then the grid, potential, packet, plot ranges and read-outs.
void accept_process(ProgramState& state);

// The whole start without a dialog: open, the typed fields, the pages as an
// accepted dialog leaves them, accept.
void start_process(ProgramState& state, ProcessKind kind, std::span<const TypedField> typed);
inline void start_process(ProgramState& state, ProcessKind kind, std::initializer_list<TypedField> typed = {}) {
    start_process(state, kind, std::span<const TypedField>(typed.begin(), typed.size()));
}

// The end test of a frame: the run is over when enough probability has
// reached the first point or the last tested point, or the oscillator has
// run its time.
bool run_has_ended(const ProgramState& state);

// The first half of a frame: the frame counted, the wave function moved on
// by dt, and (bound-state decay) what has left the well.
void propagate_frame(ProgramState& state);

enum class FrameEnd {
    completed,  // time, read-outs, density and particle are those of the new frame
    run_ended,  // the end test holds: nothing was completed, the last picture stays
};

// The second half: the end test, then the clock, the read-outs, the density
// and the classical particle.
FrameEnd complete_frame(ProgramState& state);

// One whole frame, for callers that do not poll in between.
FrameEnd advance_frame(ProgramState& state);

}  // namespace ondulor
