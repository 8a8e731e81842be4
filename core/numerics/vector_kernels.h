#pragma once
// The vector paths' side of the transform and the phase products: plain
// pointers and counts only, because each path is compiled for its own
// instruction set and must share no inline code with the rest of the
// program (the linker could otherwise keep a wide copy for everyone).
#include <cstdint>

namespace ondulor {

// One call of the transform on N = 2^m samples, 0-based arrays. The input
// is read whole before the output is written, so they may be the same.
struct TransformCall {
    const double* x_re;
    const double* x_im;
    double* work_re;  // N doubles of scratch
    double* work_im;
    double* y_re;
    double* y_im;
    const double* u_re;  // the stage factors, stage L at [2^(L−1) − 1, 2^L − 1)
    const double* u_im;
    const std::uint16_t* reversed;  // the bit reversal of 0 … N − 1
    int m;
    double inv_s;  // 1/N forward, 1 inverse
};

// One in-place transform of N = 2^m samples without the bit-reversal pass,
// for a product in the transform's domain between a forward and an inverse
// transform: forward from natural to bit-reversed order (u_* the stage
// factors by block, see fine_fft.h), inverse from bit-reversed to natural
// order (u_* the stage factors as TransformCall has them), scaled by inv_s.
struct InPlaceCall {
    double* re;
    double* im;
    const double* u_re;
    const double* u_im;
    // Forward only: the last stage's factors of the even and the odd blocks.
    const double* last_even_re;
    const double* last_even_im;
    const double* last_odd_re;
    const double* last_odd_im;
    int m;
    double inv_s;
};

struct VectorKernels {
    int min_m;  // smaller transforms take the scalar path
    void (*transform)(const TransformCall& call);
    // The kinetic_step's and potential_step's products on 0-based arrays, N ≥ 2^min_m.
    void (*kinetic_phases)(int n, double* re, double* im, const double* kin_cos, const double* kin_sin);
    void (*potential_phases)(int n, double* re, double* im, const double* pot_cos, const double* pot_sin);
    // potential_phases' product by c − i·s, then times damp, with what the
    // damping takes of each element, (re² + im²)·(1 − damp²), into taken.
    void (*damped_phases)(int n, double* re, double* im, const double* pot_cos, const double* pot_sin,
                          const double* damp, double* taken);
    void (*transform_to_reversed)(const InPlaceCall& call);
    void (*transform_from_reversed)(const InPlaceCall& call);
};

// Each is null when this build has no such path; whether the processor has
// it is the caller's question.
const VectorKernels* sse2_kernels();
const VectorKernels* avx2_kernels();
const VectorKernels* avx512_kernels();
const VectorKernels* neon_kernels();

// The kernels of the path in use; null for the scalar path.
const VectorKernels* active_vector_kernels();

}  // namespace ondulor
