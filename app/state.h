#pragma once
// The shared records of the program. The main program owns one of each
// (ProgramState) for the whole program run; every routine receives the
// records it reads and writes by reference.
#include <array>
#include <cstdint>

#include "dialogs/dialog_frame.h"
#include "dialogs/field_editor.h"
#include "numerics/display_arrays.h"
#include "numerics/grid_arrays.h"
#include "numerics/one_based.h"
#include "numerics/process_kind.h"
#include "numerics/units.h"
#include "print/printer_choice.h"
#include "shell/digit_glyphs.h"
#include "shell/menu.h"
#include "views/axes.h"
#include "views/key_line.h"
#include "views/view.h"
#include "views/view_records.h"
#include "views/view_state.h"

namespace ondulor {

inline constexpr std::size_t decay_samples = 100;

// Per process (1 … 8), the last accepted param[1] … param[6] (1 … 6 here).
using SavedParameters = OneBased<OneBased<float, 6>, process_count>;
SavedParameters default_saved_parameters();

// The main program's run variables; the first five fields form the SimulationGrid.
struct RunState {
    std::int16_t n_points = 64;
    std::int16_t log2_points = 6;
    double extent = 20.0;
    double step = 0.0;
    std::int16_t shown_points = 64;

    double dt = 0.0;
    std::int16_t substeps = 1;
    double time = 0.0;
    double energy = 0.0;
    double width = 0.0;
    double k0 = 0.0;
    double amplitude = 0.0;
    double start_x = 0.0;
    double envelope_power = 1.0;

    float zoom_scale = 1.0f;  // the largest density found when zooming in, to zoom out again

    // Observables of the frame.
    double time_ns = 0.0;
    double width_now = 0.0;    // current packet width, Å
    double density_max = 0.0;  // largest |ψ|² of the frame

    // Bound-state decay: the well's content and its sampled history.
    double norm0 = 0.0;             // Σ|ψ|² of the initial packet
    std::int16_t inner_last = 0;    // last grid index inside the well
    std::int16_t window_first = 1;  // grid indices handed to the views
    std::int16_t window_last = 1;
    std::int16_t sample_interval = 1;  // frames between two history samples
    std::int16_t sample_counter = 0;
    std::int16_t sample_count = 0;

    double decay_probability = 0.0;  // bound-state decay: what has left the well

    // Two slits: half the distance between the slits, in grid steps.
    std::int16_t slit_shift = 0;

    // Process set-up: the values each process keeps for its run besides the
    // grid and the packet (energies in eV, lengths in Å unless stated).
    double start_factor = 1.0;    // start search: the packet starts at base + start_factor·w
    double anharmonicity = 0.0;   // oscillators: a, the quartic term of the well
    double force_drop = 0.0;      // constant force: F, the ramp's drop; its sign gives the direction
    double v_start = 0.0;         // constant force: the ramp's height at the start point
    double barrier_width = 0.0;   // rectangular potential: b
    double barrier_height = 0.0;  // rectangular potential: V0, negative for a well
    double x_left = 0.0;          // rectangular potential: edges midway between the outermost
    double x_right = 0.0;         //   inside points and their outside neighbours
    double length_scale = 0.0;    // decay: D, the well's length scale; tunnelling: 25 Å
    std::int16_t wall_index = 0;  // decay: m, the last point of the harmonic well
    double v_top = 0.0;           // decay: the well's height at the wall, in units of energy_unit
    double barrier_top = 0.0;     // tunnelling: Vh, the height of the two barriers
    double curvature = 0.0;       // tunnelling: c2, the well is (x − x_c)²·c2/2
    std::int16_t centre_index = 0;  // tunnelling: c, the well's centre point
    std::int16_t edge_index = 0;    // tunnelling: l, the left barrier's top
    double step_height = 0.0;     // step: Vs
    double x_step = 0.0;          // step: midway between the points N/2 and N/2 + 1
};

// The per-point arrays of a run, sized for the finest grid.
struct FieldArrays {
    GridDoubles grid_x;
    WaveFunction psi;
    KineticPhaseTable kinetic;
    PotentialPhaseTable potential;
    AbsorberMask absorber;
    GridReals plot_x;
    GridReals density;
    GridReals potential_ev;
    OneBased<float, decay_samples> decay_time;
    OneBased<float, decay_samples> decay_log;
};

struct ProgramState {
    ProcessKind process = 1;
    ProcessParameters parameters;
    SavedParameters saved_parameters = default_saved_parameters();
    HistoryView history;
    RegionBounds regions;
    PageState pages;
    ReadoutTexts readouts;
    DrawingHints hints;
    PlotRanges ranges;
    RunState run;
    FieldArrays fields;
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
