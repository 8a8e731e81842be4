#include "numerics/initial_state.h"

#include <cmath>

namespace ondulor {

namespace {
// Two-slit diffraction builds its packet without the factor one half.
// e^{−80} ≈ 1.8e-35: below that the modulus is taken as exactly 0, which also
// spares the exp in the tails.
constexpr double envelope_cut_off = 80.0;
}  // namespace

void make_initial_state(double a, std::int16_t n, double tau, double l, GridDoubles& im,
                        GridDoubles& re, GridDoubles& kin_cos, GridDoubles& kin_sin, double k0,
                        GridDoubles& grid_x, double x0, double w, double p, ProcessKind process) {
    const double dx = l / (n - 1);
    for (int i = 1; i <= n; ++i) grid_x[i] = dx * (i - 1);

    const double c0 = tau / (l * l) * kinetic_phase_constant;
    for (int j = 1; j <= n / 2 + 1; ++j) {
        // A 16-bit product: at most 128² = 16384.
        const auto q = static_cast<std::int16_t>((j - 1) * (j - 1));
        const double phi = q * c0;
        kin_cos[j] = std::cos(phi);
        kin_sin[j] = std::sin(phi);
    }

    for (int i = 1; i <= n; ++i) {
        const double u = (grid_x[i] - x0) / w;
        const double s = process == ProcessKind::two_slits ? u * u : 0.5 * u * u;
        const double g = std::pow(s, p);
        const double modulus = g > envelope_cut_off ? 0.0 : a * std::exp(-g);
        const double theta = -k0 * grid_x[i];
        im[i] = modulus * std::sin(theta);
        re[i] = modulus * std::cos(theta);
    }
}

}  // namespace ondulor
