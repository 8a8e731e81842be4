// The NEON path: two lanes, every arm64 processor. Compiled with contraction
// off like the rest of the numerics (NEON has fused multiply-adds).
#include "numerics/vector_kernels.h"

#if defined(__aarch64__)
#include <arm_neon.h>

namespace ondulor {
namespace {

// Two doubles per vector. The kernel templates included further down reach the processor only
// through these members. That include sits inside the unnamed namespace, so this file's
// instantiations have internal linkage.
struct Neon {
    using V = float64x2_t;
    static constexpr int lanes = 2;
    static V load(const double* p) { return vld1q_f64(p); }
    static void store(double* p, V v) { vst1q_f64(p, v); }
    static V mul(V a, V b) { return vmulq_f64(a, b); }
    static V add(V a, V b) { return vaddq_f64(a, b); }
    static V sub(V a, V b) { return vsubq_f64(a, b); }
    static V splat(double x) { return vdupq_n_f64(x); }
    // Takes two lanes starting at lane 1 of v followed by v, so (a, b) becomes (b, a).
    static V reverse(V v) { return vextq_f64(v, v, 1); }
    // Transposes four vectors into two runs of four doubles: lane 0 of p0 to p3 goes to base +
    // offset[0], lane 1 to base + offset[1].
    static void store_columns(V p0, V p1, V p2, V p3, double* base, const int* offset) {
        vst1q_f64(base + offset[0], vzip1q_f64(p0, p1));
        vst1q_f64(base + offset[0] + 2, vzip1q_f64(p2, p3));
        vst1q_f64(base + offset[1], vzip2q_f64(p0, p1));
        vst1q_f64(base + offset[1] + 2, vzip2q_f64(p2, p3));
    }
    // The inverse of store_columns: p0 gets the first double of both runs, p3 the fourth.
    static void load_columns(const double* base, const int* offset, V& p0, V& p1, V& p2, V& p3) {
        const V a = vld1q_f64(base + offset[0]), b = vld1q_f64(base + offset[0] + 2);
        const V c = vld1q_f64(base + offset[1]), d = vld1q_f64(base + offset[1] + 2);
        p0 = vzip1q_f64(a, c);
        p1 = vzip2q_f64(a, c);
        p2 = vzip1q_f64(b, d);
        p3 = vzip2q_f64(b, d);
    }
};

#include "numerics/vector_kernels_body.inc"

// Filled by position, so the order here has to follow the table's declaration.
const VectorKernels kernels{vector_min_m,
                            transform_any<Neon, Neon>,
                            kinetic_phases<Neon>,
                            potential_phases<Neon>,
                            damped_phases<Neon>,
                            to_reversed_any<Neon, Neon>,
                            from_reversed_any<Neon, Neon>};

}  // namespace

const VectorKernels* neon_kernels() { return &kernels; }

}  // namespace ondulor

#else

// Null on other processors, so callers must test the result.
const ondulor::VectorKernels* ondulor::neon_kernels() { return nullptr; }

#endif
