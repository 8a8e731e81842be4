#pragma once
// The program's units: lengths in Å, energies in units of ħ²/2m (so that
// ħ = 1 and 2m = 1 inside the kernels), time in program units shown in ns.

namespace ondulor {

// Nanoseconds per unit of the program's time.
inline constexpr double time_unit_ns = 1.7326994060244618e-7;
// ħ²/2m of the electron in eV·Å², the program's unit of energy. A
// single-precision literal, so the double holds 3.7860000133514404.
inline constexpr double energy_unit = static_cast<double>(3.786f);

}  // namespace ondulor
