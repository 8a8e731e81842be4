#pragma once
// Everything a run of the propagation needs from the grid outward: the grid
// coordinates, the kinetic phase table for the sub-step τ and the initial
// wave packet. Lengths in Å, wave numbers in 1/Å, energies in units of
// 3.786 eV (a carrier k0 has the kinetic energy 3.786·k0² eV).
#include <cstdint>

#include "numerics/grid_arrays.h"
#include "numerics/process_kind.h"

namespace ondulor {

// The square of 6.28 in single precision (6.28000020980835): the mode wave
// numbers are 6.28·(j − 1)/L, so the kinetic phase is τ·(6.28·(j − 1)/L)².
inline constexpr double kinetic_phase_constant = 39.438402635192915;

// x_i = (L/(N − 1))·(i − 1);
// kin_cos[j] + i·kin_sin[j] = e^{iφ_j}, φ_j = τ·39.438402635192915/L²·(j − 1)²,
// j = 1 … N/2 + 1;
// ψ(x_i) = a·e^{−i·k0·x_i}, with a = A·e^{−g}, g = s^p, u = (x_i − x0)/w,
// s = u²/2 (process 2: s = u², a flat top for p = 3), and a exactly 0 where
// g > 80. The packet is not normalised: its peak modulus is A.
// Requires N ≥ 2, L > 0, w > 0, p > 0.
void make_initial_state(double a, std::int16_t n, double tau, double l, GridDoubles& im,
                        GridDoubles& re, GridDoubles& kin_cos, GridDoubles& kin_sin, double k0,
                        GridDoubles& grid_x, double x0, double w, double p, ProcessKind process);

}  // namespace ondulor
