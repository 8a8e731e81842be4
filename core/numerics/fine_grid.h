#pragma once
// The fine grid: a second way to compute a run from the same typed values,
// with the physics exact where the described grid rounds it. The exact 2π,
// ħ²/2mₑ and ħ of CODATA 2018, each potential exactly as typed (averaged
// over the cells of a grid 16 to 64 times finer than the described one),
// a second-order split step several times shorter, and an absorber that
// neither reflects nor shortens a lifetime: a complex absorbing potential
// over an extension of the domain beyond what the views show.
//
// Units inside: lengths in Å, energies in units of fine_energy_unit (ħ = 1,
// 2m = 1, so a wave number k carries the energy k² and moves at 2k), time in
// ħ/fine_energy_unit. Potentials are kept in eV. The stored function follows
// the described grid's sign convention (it evolves as e^{+iHτ}ψ, a packet
// e^{−i·k0·x} moves toward larger x), so its samples can stand in for the
// described wave function in every view.
//
// All storage is fixed, sized for fine_fft_max_points; nothing here
// allocates.
#include <array>
#include <cstddef>

#include "numerics/fine_fft.h"

namespace ondulor {

// ħ²/2mₑ in eV·Å² and ħ in eV·s, CODATA 2018.
inline constexpr double fine_energy_unit = 3.80998208;
inline constexpr double hbar_ev_s = 6.582119569e-16;
// Nanoseconds per unit of the fine grid's time, ħ/(ħ²/2mₑ).
inline constexpr double fine_time_unit_ns = hbar_ev_s / fine_energy_unit * 1e9;

inline constexpr std::size_t fine_points = fine_fft_max_points;

// A potential as the processes type it, in eV over x in Å.
enum class FineShape {
    flat,         // 0 everywhere
    oscillator,   // curvature·u² + quartic·u⁴, u = x − centre
    rectangle,    // height for left < x < right
    ramp,         // height·(right − x)/right below right, 0 beyond: a constant force toward larger x
    decay_well,   // height·((x − centre)/(right − centre))² up to the wall at right, then height·e^{−(x − right)/decay_length}
    double_well,  // curvature·(x − centre)² on [left, right], falling off outside as height·e^{−distance/decay_length}
    step,         // height for x ≥ left
};
struct FinePotential {
    FineShape shape = FineShape::flat;
    double centre = 0.0;
    double left = 0.0;
    double right = 0.0;
    double height = 0.0;     // eV
    double curvature = 0.0;  // eV/Å²
    double quartic = 0.0;    // eV/Å⁴
    double decay_length = 1.0 / 3.0;  // Å
};

double fine_potential_ev(const FinePotential& v, double x);
// −dV/dx in eV/Å, the force wherever the potential is smooth.
double fine_force_ev(const FinePotential& v, double x);
// The points where the potential or its slope jumps; returns how many (≤ 2).
std::size_t fine_breakpoints(const FinePotential& v, std::array<double, 2>& at);

// A step of potential and absorber over a time t: ψ·(cos + i·sin)·damp, the
// sine kept negated as the vector paths' phase product takes it.
struct FinePotentialStep {
    FineSamples cos{}, minus_sin{}, damp{};
};

// What a lesson measures of a packet, on whichever grid runs.
struct PacketMeasurements {
    int grid_points = 0;
    double mean_p = 0.0;   // ⟨k⟩ in 1/Å, positive toward larger x
    double delta_x = 0.0;  // Å
    double delta_p = 0.0;  // 1/Å
    double energy_mean = 0.0;    // ⟨H⟩ in eV
    double energy_spread = 0.0;  // √(⟨H²⟩ − ⟨H⟩²) in eV
};

// The samples to measure: n of them at x_first + j·h, with the potential in
// eV. The kinetic energy of output q is energy_unit·(q·kinetic_step)²; its
// wave number, for ⟨k⟩ and Δk, 2π·q/(n·h).
struct MeasuredSamples {
    std::size_t n = 0;
    double x_first = 0.0;
    double h = 0.0;
    double energy_unit = fine_energy_unit;
    double kinetic_step = 0.0;
};

// What every measurement of the same samples reads, made once per run with
// the transform's plan: the x of each sample, each output's wave number and
// kinetic energy in the order of q (the order the sums take them), and the
// energy again where the transform into bit-reversed order keeps the output;
// and the sums' scratch.
struct MeasurementPlan {
    MeasuredSamples samples;
    FineSamples x{};
    FineSamples wave_number{};
    FineSamples energy{};
    FineSamples energy_where_kept{};
    FineSamples density{};  // |ψ̃|² of the measurement under way, where each output is kept
};
void make_measurement_plan(MeasurementPlan& plan, const FineFftPlan& transform, const MeasuredSamples& samples);

// The measurements of re, im (potential v_ev) on a transform plan of
// samples.n points; re and im are copied into work_re, work_im, never changed.
void measure_packet(const FineFftPlan& plan, MeasurementPlan& tables, const FineSamples& re,
                    const FineSamples& im, const FineSamples& v_ev, FineSamples& work_re, FineSamples& work_im,
                    PacketMeasurements& out);

struct FineGrid {
    std::size_t n = 0;       // points, a power of two ≤ fine_points
    double x_first = 0.0;    // x of sample 0, Å (negative: the extension on the left)
    double h = 0.0;          // spacing, Å
    // Display point i (1-based, as the described grid counts them) is sample
    // display_first + (i − 1)·display_stride, exactly at x = (i − 1)·L/(N − 1).
    std::size_t display_first = 0;
    std::size_t display_stride = 1;
    std::size_t display_points = 0;
    double absorber_left = 0.0;   // x below this is damped
    double absorber_right = 0.0;  // x above this is damped
    double tau = 0.0;             // one sub-step, in fine time units
    int substeps = 1;
    double absorbed_left = 0.0;   // Σ|ψ|² the absorbers removed on each side
    double absorbed_right = 0.0;
    FinePotential potential;
    FineSamples re{}, im{};
    FineSamples v_ev{};           // the cell averages of the potential
    // Half a step of potential and absorber, and a whole one.
    FinePotentialStep half_step;
    FinePotentialStep whole_step;
    // The samples [undamped_begin, undamped_end) lie outside both absorbers
    // (damping exactly 1): a plain phase product there, vector-wide.
    std::size_t undamped_begin = 0;
    std::size_t undamped_end = 0;
    // A whole kinetic step, stored as the transform into bit-reversed order
    // leaves its outputs: output q's factor at index reversed[q], the sine
    // negated as for the potential.
    FineSamples kin_cos{}, kin_minus_sin{};
    FineSamples work_re{}, work_im{};  // scratch of the measurements and of the absorbers' count
    FineFftPlan plan;
    MeasurementPlan measurement;  // of the grid's own samples
};

// The fine spacing a run needs at most: fine enough for the sharpest edge
// and the shortest wave a typed value brings, and no finer, since every
// mode beyond the physics turns its phase faster than a sub-step resolves.
inline constexpr double fine_spacing_goal = 0.025;  // Å

// The points of the fine grid for a shown part of `extent` Å with
// display_points points: the smallest power of two, 1024 to fine_points,
// whose half holds the shown part at no more than fine_spacing_goal (or
// fine_points, whatever its spacing).
std::size_t fine_grid_points(double extent, std::size_t display_points);
// The fine samples between two display points: the most that keeps the
// shown part within half of n.
std::size_t fine_display_stride(std::size_t display_points, std::size_t n);

// Lays the grid out: the shown part [0, extent] with display_points points,
// each display step divided into `stride`, centred in n points; the rest is
// the extension, half on each side. The absorbers begin gap_left Å before
// the shown part and gap_right Å after it (a negative gap: inside it) and
// fill the rest of the extension.
void lay_out_fine_grid(FineGrid& grid, double extent, std::size_t display_points, std::size_t stride, std::size_t n,
                       double gap_left, double gap_right);
inline double fine_x(const FineGrid& grid, std::size_t j) { return grid.x_first + static_cast<double>(j) * grid.h; }

// The cell averages of the potential: each sample holds the mean of V over
// [x − h/2, x + h/2], so a barrier keeps its typed width and height in the
// integral whatever the spacing.
void set_fine_potential(FineGrid& grid, const FinePotential& potential);

// The packet amplitude·e^{−(((x − x0)/w)²/2)^p}·e^{−i·k0·x} (flat_top: the
// two slits' e^{−((x − x0)/w)^(2p)}), k0 in 1/Å.
void set_fine_packet(FineGrid& grid, double amplitude, double k0, double x0, double w, double p, bool flat_top);

// The clock: a frame of frame_ns nanoseconds in `substeps` steps; builds the
// kinetic and potential tables and the absorber from the potential set.
void set_fine_clock(FineGrid& grid, double frame_ns, int substeps);

// One frame: `substeps` symmetric steps, half potential, kinetic, half
// potential (the two halves between kinetic steps taken as one whole step),
// with what the absorbers take counted on its side.
void advance_fine_frame(FineGrid& grid);

// re, im at the display points into the described arrays (1-based).
template <class Doubles>
void sample_fine_grid(const FineGrid& grid, Doubles& re, Doubles& im) {
    for (std::size_t i = 1; i <= grid.display_points; ++i) {
        const std::size_t j = grid.display_first + (i - 1) * grid.display_stride;
        re[i] = grid.re[j];
        im[i] = grid.im[j];
    }
}

// ψ at x by linear interpolation between samples (0 outside the grid).
void fine_value_at(const FineGrid& grid, double x, double& re, double& im);

// Σ|ψ|² over the samples with x in [from, to), and the largest |ψ|² there.
double fine_probability(const FineGrid& grid, double from, double to);
double fine_peak_density(const FineGrid& grid, double from, double to);

// Σ|ψ|² left of x_left, between, and right of x_right, each side with what
// its absorber has taken: the three add up to everything the packet had.
struct FineShares {
    double left = 0.0;
    double centre = 0.0;
    double right = 0.0;
};
FineShares fine_shares(const FineGrid& grid, double x_left, double x_right);

// The packet's measurements on the grid's own samples.
void measure_fine_grid(FineGrid& grid, PacketMeasurements& out);

// The classical particle in the same potential: Newton's law with the
// force of the smooth parts, and the energy kept across a jump, where it
// passes at the speed that is left or turns back. Velocity 2k in Å per fine
// time unit.
struct FineParticle {
    double x = 0.0;
    double velocity = 0.0;
};
void advance_fine_particle(FineParticle& particle, const FinePotential& potential, double frame_time, int steps);

}  // namespace ondulor
