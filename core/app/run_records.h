#pragma once
// The records of one run: the grid and its clock, the packet with what each
// frame measures of it, and a set-up record per process kind for the values
// that belong to that process only (energies in eV, lengths in Å unless
// stated). The main program owns one of each; a process's set-up writes its
// own record, and its observables and classical particle read it.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "numerics/fine_grid.h"
#include "numerics/one_based.h"

namespace ondulor {

// The grid and the clock.
struct SimulationGrid {
    std::int16_t n_points = 64;
    std::int16_t log2_points = 6;
    double extent = 20.0;  // L
    double step = 0.0;     // the set-up's grid step
    std::int16_t shown_points = 64;  // the points handed to the views
    double dt = 0.0;           // program time of a frame
    std::int16_t substeps = 1;  // propagation steps of τ = dt / substeps per frame
    double time = 0.0;         // program time since the run began
};

// Which grid computes a run: the described one (64, 128 or 256 points, its
// rounded constants) or the fine grid beneath the same views.
enum class GridChoice { described, fine };

// The packet as set up, and what each frame measures of it.
struct RunState {
    double energy = 0.0;
    double width = 0.0;
    double k0 = 0.0;
    double amplitude = 0.0;
    double start_x = 0.0;
    double envelope_power = 1.0;
    double start_factor = 1.0;  // start search: the packet starts at base + start_factor·w

    float zoom_scale = 1.0f;  // the largest density found when zooming in, to zoom out again

    double time_ns = 0.0;
    double width_now = 0.0;    // current packet width
    double density_max = 0.0;  // largest |ψ|² of the frame
    PacketMeasurements measurements;  // ⟨k⟩, Δx, Δk, ⟨H⟩, ΔH on whichever grid runs
};

// A run on the fine grid: the grid with its wave function, the classical
// particle in its potential, and the places the observables split space at.
struct FineRun {
    // The grid's storage, about a megabyte, is made by the first run's set-up
    // (the described grid measures in it too) and kept for the program's
    // life, so a start that runs nothing never clears it and a frame never
    // allocates.
    std::unique_ptr<FineGrid> storage;
    FineGrid& grid() { return *storage; }
    const FineGrid& grid() const { return *storage; }
    FineParticle particle;
    double region_left = 0.0;   // processes 4, 7, 8: what lies below is reflected,
    double region_right = 0.0;  //   above transmitted
    double inside_limit = 0.0;  // bound-state decay: the outer turning point
    double norm0 = 0.0;         // Σ|ψ|² at the start
    double slit_half_distance = 0.0;
    // How much farther than usual the absorbers begin, Å: 0 for every run of
    // the program; a test moves them away to show they change nothing.
    double absorber_gap = 0.0;
};

// Two slits.
struct SlitSetup {
    std::int16_t slit_shift = 0;  // half the distance between the slits, in grid steps
};

// Harmonic and anharmonic oscillators.
struct OscillatorSetup {
    double anharmonicity = 0.0;  // a, the quartic term of the well
};

// Constant force.
struct ForceSetup {
    double force_drop = 0.0;  // F, the ramp's drop; its sign gives the direction
    double v_start = 0.0;     // the ramp's height at the start point
};

// Rectangular potential.
struct RectangleSetup {
    double barrier_width = 0.0;   // b
    double barrier_height = 0.0;  // V0, negative for a well
    double x_left = 0.0;          // edges midway between the outermost inside
    double x_right = 0.0;         //   points and their outside neighbours
};

// Bound-state decay: the well and the window handed to the views.
struct DecaySetup {
    double length_scale = 0.0;      // D, the well's length scale
    std::int16_t wall_index = 0;    // m, the last point of the harmonic well
    double v_top = 0.0;             // the well's height at the wall, in units of energy_unit
    std::int16_t inner_last = 0;    // last grid index inside the well
    std::int16_t window_first = 1;  // grid indices handed to the views
    std::int16_t window_last = 1;
    double norm0 = 0.0;             // Σ|ψ|² of the initial packet
};

// Bound-state decay: what has left the well, sampled for the time plot.
inline constexpr std::size_t decay_samples = 100;
struct DecayHistory {
    std::int16_t sample_interval = 1;  // frames between two samples
    std::int16_t sample_counter = 0;
    std::int16_t sample_count = 0;
    double decay_probability = 0.0;
    OneBased<float, decay_samples> decay_time;
    OneBased<float, decay_samples> decay_log;
};

// Resonance tunnelling.
struct TunnellingSetup {
    double length_scale = 0.0;      // 25 Å, set before the dialog
    double barrier_top = 0.0;       // Vh, the height of the two barriers
    double curvature = 0.0;         // c2, the well is (x − x_c)²·c2/2
    std::int16_t centre_index = 0;  // c, the well's centre point
    std::int16_t edge_index = 0;    // l, the left barrier's top
};

// Step potential.
struct StepSetup {
    double step_height = 0.0;  // Vs
    double x_step = 0.0;       // midway between the points N/2 and N/2 + 1
};

}  // namespace ondulor
