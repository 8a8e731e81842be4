#pragma once
// The shared records of the program. The main program owns one of each
// (ProgramState) for the whole program run; every routine receives the
// records it reads and writes by reference.
#include <array>
#include <cstdint>

#include "app/run_records.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/field_editor.h"
#include "numerics/display_arrays.h"
#include "numerics/grid_arrays.h"
#include "numerics/one_based.h"
#include "numerics/process_kind.h"
#include "numerics/units.h"
#include "platform/printer_choice.h"
#include "shell/digit_glyphs.h"
#include "shell/menu.h"
#include "views/axes.h"
#include "views/key_line.h"
#include "views/view.h"
#include "views/view_records.h"
#include "views/view_state.h"

namespace ondulor {

// Per process (1 … 8), the last accepted param[1] … param[6] (1 … 6 here).
using SavedParameters = OneBased<OneBased<float, 6>, process_count>;
SavedParameters default_saved_parameters();

struct ProgramState {
    ProcessKind process = ProcessKind::free_movement;
    ProcessParameters parameters;
    SavedParameters saved_parameters = default_saved_parameters();
    HistoryView history;
    RegionBounds regions;
    PageState pages;
    ReadoutTexts readouts;
    DrawingHints hints;
    PlotRanges ranges;
    SimulationGrid grid;
    GridChoice grid_choice = GridChoice::described;  // for every run of the program
    RunState run;
    FineRun fine;  // the fine grid's storage, sized once for its largest grid
    FieldArrays fields;
    // The set-up of each process kind, read by its observables and particle.
    SlitSetup slits;
    OscillatorSetup oscillator;
    ForceSetup force;
    RectangleSetup rectangle;
    DecaySetup decay;
    DecayHistory decay_history;
    TunnellingSetup tunnelling;
    StepSetup step_potential;
    MenuSelection menu;
    DigitGlyphs glyphs;  // read at the first digit drawn, kept for the program's life
    ClassicalParticle particle;  // the classical comparison particle of the run
    KeyLineTable key_lines;
    PrinterChoice printer_choice;  // asked at the first print of the program run
    FieldEditorState field_editor;  // the dialogs' key loop keeps its flags for the program run
    GraphFrame graph_frame;         // the last graph framed: plot rectangle, steps, unit spots
    HistoryBuffer history_buffer;   // the density of every main-view frame, for the history view
    ViewState view_state;           // the view routine's point lists, offsets and horizon
};

// The dialog records of the program's own state.
DialogRecords dialog_records(ProgramState& state);

// The view records of the program's own state; the classical particle's
// position is handed in from wherever its model keeps it.
ViewRecords view_records(ProgramState& state, const float& particle_x);

}  // namespace ondulor
