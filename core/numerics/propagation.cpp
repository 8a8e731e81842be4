#include "numerics/propagation.h"

#include "numerics/fft.h"
#include "numerics/vector_kernels.h"

namespace ondulor {

namespace {

// ψ̃[k] times c + i·s, from the old values.
inline void turn(double& re, double& im, double c, double s) {
    const double r = re;
    const double i = im;
    re = r * c - i * s;
    im = r * s + i * c;
}

// Element k (1-based) holds frequency k − 1 up to N/2 + 1 and k − 1 − N
// above, so elements 1 … N/2 take factor k and elements N/2 + 1 … N take
// factor N − k + 2 (the partner of frequency −(k − 1)); frequencies 0 and N/2
// (elements 1 and N/2 + 1) are thus turned once. Two contiguous runs of N/2
// elements each.
[[gnu::always_inline]] inline void kinetic_turns(int n, double* __restrict re, double* __restrict im,
                                                 const double* __restrict kin_cos,
                                                 const double* __restrict kin_sin) {
    // 0-based below: element k is re[k − 1], factor j is kin_cos[j − 1].
    for (int e = 0; e < n / 2; ++e) turn(re[e], im[e], kin_cos[e], kin_sin[e]);
    for (int e = n / 2; e < n; ++e) turn(re[e], im[e], kin_cos[n - e], kin_sin[n - e]);
}

// ψ_i times c − i·s = e^{+i·v_i·τ}.
[[gnu::always_inline]] inline void potential_turns(int n, double* __restrict re, double* __restrict im,
                                                   const double* __restrict pot_cos,
                                                   const double* __restrict pot_sin) {
    for (int i = 0; i < n; ++i) {
        const double c = pot_cos[i];
        const double s = pot_sin[i];
        const double r = re[i];
        const double q = im[i];
        re[i] = c * r + s * q;
        im[i] = c * q - s * r;
    }
}

// The vector path where the processor has one and the size suits it;
// otherwise the loops, with the described sizes known at compile time so
// that the compiler can vectorise them.
void kinetic_phases(int n, double* re, double* im, const double* kin_cos, const double* kin_sin) {
    const VectorKernels* vector = active_vector_kernels();
    if (vector && n >= (1 << vector->min_m) && (n & (n - 1)) == 0) {
        vector->kinetic_phases(n, re, im, kin_cos, kin_sin);
        return;
    }
    switch (n) {
        case 64: kinetic_turns(64, re, im, kin_cos, kin_sin); return;
        case 128: kinetic_turns(128, re, im, kin_cos, kin_sin); return;
        case 256: kinetic_turns(256, re, im, kin_cos, kin_sin); return;
        default: kinetic_turns(n, re, im, kin_cos, kin_sin);
    }
}

void potential_phases(int n, double* re, double* im, const double* pot_cos, const double* pot_sin) {
    const VectorKernels* vector = active_vector_kernels();
    if (vector && n >= (1 << vector->min_m) && (n & (n - 1)) == 0) {
        vector->potential_phases(n, re, im, pot_cos, pot_sin);
        return;
    }
    switch (n) {
        case 64: potential_turns(64, re, im, pot_cos, pot_sin); return;
        case 128: potential_turns(128, re, im, pot_cos, pot_sin); return;
        case 256: potential_turns(256, re, im, pot_cos, pot_sin); return;
        default: potential_turns(n, re, im, pot_cos, pot_sin);
    }
}

}  // namespace

void kinetic_step(GridDoubles& im, GridDoubles& re, std::int16_t n, std::int16_t m,
                  const GridDoubles& kin_cos, const GridDoubles& kin_sin) {
    fft(re, im, m, n, 1.0);
    kinetic_phases(n, re.data(), im.data(), kin_cos.data(), kin_sin.data());
    fft(re, im, m, n, -1.0);
}

void potential_step(GridDoubles& im, GridDoubles& re, const GridDoubles& pot_cos,
                    const GridDoubles& pot_sin, std::int16_t n, std::int16_t absorb_on,
                    const GridDoubles& mask, std::int16_t absorb_start) {
    potential_phases(n, re.data(), im.data(), pot_cos.data(), pot_sin.data());
    if (absorb_on == 1) {
        for (int i = absorb_start; i <= n; ++i) {
            re[i] = re[i] * mask[i];
            im[i] = im[i] * mask[i];
        }
    }
}

}  // namespace ondulor
