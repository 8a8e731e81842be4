#pragma once
// What the views plot besides the propagation itself: single-precision copies
// of the grid and of the density, and the classical comparison particle, a
// point moved by Newton's law in the packet's units (Å, energies in units of
// 3.786 eV, a wave number k moves at 2k).
#include <cstdint>

#include "numerics/grid_arrays.h"

namespace ondulor {

// plot_x[i] = grid_x[i] and density[i] = re[i]² + im[i]² in single
// precision, the density stored as 0 below 1e-30 so it cannot underflow.
void make_display_arrays(GridReals& plot_x, const GridDoubles& grid_x, GridReals& density,
                         const GridDoubles& im, const GridDoubles& re, std::int16_t n);

// The ranges of the plot axes: x over the positions (or the curve view's
// abscissa), y over the values drawn.
struct PlotRanges {
    float x_max = 0.0f;
    float x_min = 0.0f;
    float y_max = 0.0f;
    float y_min = 0.0f;
};

// values[1 … N] = 0.
void clear_reals(GridReals& values, std::int16_t n);

// The classical particle's state between frames. The main view reads
// particle_x; each model keeps its own velocity, and the call with t = 0
// re-initialises the model at every process set-up.
struct ClassicalParticle {
    float particle_x = 0.0f;  // Å; the field and barrier models move it directly
    double field_velocity = 0.0;
    double oscillator_velocity = 0.0;
    double oscillator_x = 0.0;  // the oscillator integrates in double precision
    double barrier_velocity = 0.0;
    std::int16_t reflected = 0;  // 1 once the barrier turned the particle back
};

// The factor on the classical steps that matches the particle to the packet
// on a grid of N points (64, 128, 256).
double classical_speed_factor(std::int16_t n);

// Free motion (v_field = 0) or a constant force over the first 20 Å, always
// toward larger x; processes 1 and 5. t = 0 places the particle at x0 with
// the velocity 2·k0.
void classical_field_step(ClassicalParticle& particle, double x0, double v_field, double energy_unit,
                          double k0, double dt, double t, std::int16_t n);

// The oscillator v(u) = u²/2 + anharmonicity·u⁴/2 about u = x − L/2, in ten
// sub-steps per frame; process 3. t = 0 starts at L/2 with the velocity
// 2·√(E/energy_unit).
void classical_oscillator_step(ClassicalParticle& particle, double e, double energy_unit,
                               double anharmonicity, double l, double t, double dt, std::int16_t n);

// The rectangular potential v0 on [xa, xb], in ten sub-steps per frame;
// processes 4 and 8. Below the barrier's height the particle turns back on
// reaching it and keeps going back; above, it crosses at the reduced speed.
void classical_barrier_step(ClassicalParticle& particle, double x0, double v0, double energy_unit,
                            double e, double dt, double t, double xa, double xb, std::int16_t n);

}  // namespace ondulor
