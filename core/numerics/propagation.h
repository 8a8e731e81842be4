#pragma once
// One sub-step of the split-step Fourier propagation under
// H = −d²/dx² + v(x) (ħ = 1, 2m = 1, energies in units of 3.786 eV): the
// kinetic step in the Fourier domain, then the potential step on the grid.
//
// Sign convention: the stored function evolves as ψ(t + τ) ≈ e^{+iHτ}ψ(t),
// the conjugate of the textbook one. The kinetic factor e^{+iφ_j}, the
// potential factor e^{+i·v·τ} and the initial packet's e^{−i·k0·x} belong
// together: with them a packet with k0 > 0 moves toward larger x.
//
// Both steps take N = 2^M, 6 ≤ M ≤ 8, and filled tables; nothing checks.
// Neither evaluates a trigonometric function or allocates.
#include <cstdint>

#include "numerics/grid_arrays.h"

namespace ondulor {

// ψ̃ = fft(ψ); ψ̃ at frequencies ±(j − 1) times kin_cos[j] + i·kin_sin[j],
// j = 1 … N/2 + 1; ψ = inverse fft(ψ̃). The grid is one period: what leaves
// at x = L comes back at x = 0.
void kinetic_step(GridDoubles& im, GridDoubles& re, std::int16_t n, std::int16_t m,
                  const GridDoubles& kin_cos, const GridDoubles& kin_sin);

// ψ_i times pot_cos[i] − i·pot_sin[i] (= e^{+i·v_i·τ}); then, when absorb_on
// is 1, re and im at i = absorb_start … N times mask[i].
void potential_step(GridDoubles& im, GridDoubles& re, const GridDoubles& pot_cos,
                    const GridDoubles& pot_sin, std::int16_t n, std::int16_t absorb_on,
                    const GridDoubles& mask, std::int16_t absorb_start);

}  // namespace ondulor
