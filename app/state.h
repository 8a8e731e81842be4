#pragma once
// The shared records of the program. The main program owns one of each
// (ProgramState) for the whole program run; every routine receives the
// records it reads and writes by reference.
#include <array>
#include <cstdint>

#include "app/process_kind.h"
#include "dialogs/field_editor.h"
#include "numerics/display_arrays.h"
#include "numerics/grid_arrays.h"
#include "numerics/one_based.h"
#include "print/printer_choice.h"
#include "views/axes.h"
#include "views/key_line.h"
#include "views/view_state.h"

namespace ondulor {

// Nanoseconds per unit of the program's time.
inline constexpr double time_unit_ns = 1.7326994060244618e-7;
// ħ²/2m of the electron in eV·Å², the program's unit of energy. A
// single-precision literal, so the double holds 3.7860000133514404.
inline constexpr double energy_unit = static_cast<double>(3.786f);

inline constexpr int process_count = 8;
inline constexpr std::size_t history_frames = 500;
inline constexpr std::size_t decay_samples = 100;

struct ProcessParameters {
    // param[0] the grid extent L in Å; param[1] the space resolution as typed
    // (1, 2 or 3); param[2] … param[6] the process's own fields in dialog order.
    std::array<float, 7> param{};
};

// Per process (1 … 8), the last accepted param[1] … param[6] (1 … 6 here).
using SavedParameters = OneBased<OneBased<float, 6>, process_count>;
SavedParameters default_saved_parameters();

struct HistoryView {
    std::int16_t frame_count = 1;  // frames run so far, at most 500
    float view_angle = 0.0f;       // rotation of the history view, radians
    std::int16_t history_zoom = 0;
};

struct RegionBounds {
    std::int16_t region_first = 0;  // grid indices of the central region (well, barrier, step)
    std::int16_t region_last = 0;
    std::int16_t spectrum_part = -1;  // −1 none, 0 whole area, 1 left, 2 central, 3 right
};

struct PageState {
    std::int16_t active_page = 0;
    std::int16_t visual_page = 0;
    std::int16_t frame_build = 0;  // 1: the main view rebuilds its static frame next time
    std::int16_t view_mode = 1;    // 1 main, 0 main redrawn in place, 2 history, 4 curve view
    std::int16_t history_pass = 0;
};

using ReadoutText = std::array<char, 20>;

struct ReadoutTexts {
    ReadoutText readout_time{};
    ReadoutText readout_second{};
    ReadoutText readout_energy{};
    ReadoutText readout_extra{};
    std::int16_t readout_mode = 1;  // 1 "Current width", 2 "Initial width", 3 "Distance"
};

struct DrawingHints {
    float slit_distance = 0.0f;  // process 2 only
    float slit_width = 0.0f;
    float slit_extent = 0.0f;
    float energy_level = 0.0f;  // eV of the density curve's base line
};

struct PlotRanges {
    float x_max = 0.0f;
    float x_min = 0.0f;
    float y_max = 0.0f;
    float y_min = 0.0f;
};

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

    // Run-time flags of the time loop.
    std::int16_t stopped = 0;
    std::int16_t zoomed = 0;
    std::int16_t flip_pending = 0;
    std::int16_t back_to_main = 0;
    std::int16_t redraw_twice = 0;
    std::int16_t special_entries = 0;
    std::int16_t saved_page = 0;
    float zoom_scale = 1.0f;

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

    // Keys of the frame poll and of the polls inside the views.
    std::int16_t key_char = 0;
    std::int16_t key_scan = 0;
    std::int16_t view_char = 0;
    std::int16_t view_scan = 0;
    float view_step = 0.0f;  // rotation step of the history view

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

// Where the menu's highlight stands between calls (row 1 … 4, column 1 … 2).
struct MenuSelection {
    std::int16_t row = 1;
    std::int16_t column = 1;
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

}  // namespace ondulor
