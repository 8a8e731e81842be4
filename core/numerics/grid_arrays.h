#pragma once
// The fixed storage of the numerics: every per-point array has room for the
// finest grid (256 points) and is indexed from 1.
#include <cstddef>
#include <cstdint>

#include "numerics/one_based.h"

namespace ondulor {

inline constexpr std::size_t max_points = 256;

using GridDoubles = OneBased<double, max_points>;  // wave function, grid, phase tables
using GridReals = OneBased<float, max_points>;     // single-precision arrays handed to the views

// ψ at the grid points x_i = (i − 1)·L/(N − 1), i = 1 … N.
struct WaveFunction {
    GridDoubles re;
    GridDoubles im;
};

// cos and sin of the kinetic phase of spatial frequency j − 1, j = 1 … N/2 + 1.
struct KineticPhaseTable {
    GridDoubles kin_cos;
    GridDoubles kin_sin;
};

// cos(−v_i·τ) and sin(−v_i·τ) of the potential at every grid point.
struct PotentialPhaseTable {
    GridDoubles pot_cos;
    GridDoubles pot_sin;
};

// Damping factors at the right-hand end of the grid (bound-state decay only).
struct AbsorberMask {
    GridDoubles mask;
    std::int16_t absorb_on = 0;
    std::int16_t absorb_start = 1;
};

// The per-point arrays of a run, sized for the finest grid: the grid, the
// wave function and the propagation's tables, and the single-precision
// copies handed to the views.
struct FieldArrays {
    GridDoubles grid_x;
    WaveFunction psi;
    KineticPhaseTable kinetic;
    PotentialPhaseTable potential;
    AbsorberMask absorber;
    GridReals plot_x;
    GridReals density;
    GridReals potential_ev;
};

// The central region of the grid (well, barrier, step) and the part of space
// whose spectrum is shown.
struct RegionBounds {
    std::int16_t region_first = 0;  // grid indices of the central region
    std::int16_t region_last = 0;
    std::int16_t spectrum_part = -1;  // −1 none, 0 whole area, 1 left, 2 central, 3 right
};

}  // namespace ondulor
