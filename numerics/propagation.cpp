#include "numerics/propagation.h"

#include "numerics/fft.h"

namespace ondulor {

void kinetic_step(GridDoubles& im, GridDoubles& re, std::int16_t n, std::int16_t m,
                  const GridDoubles& kin_cos, const GridDoubles& kin_sin) {
    fft(re, im, m, n, 1.0);
    // Element j holds frequency j − 1 up to N/2 + 1 and j − 1 − N above it, so
    // element N − j + 2 is frequency −(j − 1): both get e^{+iφ_j}. Frequencies
    // 0 and N/2 have no partner.
    const int half = n / 2;
    for (int j = 1; j <= half + 1; ++j) {
        const double c = kin_cos[j];
        const double s = kin_sin[j];
        const double r = re[j];
        const double i = im[j];
        re[j] = r * c - i * s;
        im[j] = r * s + i * c;
        if (j != 1 && j != half + 1) {
            const int k = n - j + 2;
            const double rk = re[k];
            const double ik = im[k];
            re[k] = rk * c - ik * s;
            im[k] = rk * s + ik * c;
        }
    }
    fft(re, im, m, n, -1.0);
}

void potential_step(GridDoubles& im, GridDoubles& re, const GridDoubles& pot_cos,
                    const GridDoubles& pot_sin, std::int16_t n, std::int16_t absorb_on,
                    const GridDoubles& mask, std::int16_t absorb_start) {
    for (int i = 1; i <= n; ++i) {
        const double c = pot_cos[i];
        const double s = pot_sin[i];
        const double r = re[i];
        const double q = im[i];
        re[i] = c * r + s * q;
        im[i] = c * q - s * r;
    }
    if (absorb_on == 1) {
        for (int i = absorb_start; i <= n; ++i) {
            re[i] = re[i] * mask[i];
            im[i] = im[i] * mask[i];
        }
    }
}

}  // namespace ondulor
