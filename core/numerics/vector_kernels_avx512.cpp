// The AVX-512 path: eight lanes where a stage's pairs lie eight or more
// apart, four below. Compiled on its own for AVX-512F with contraction off
// (AVX-512F has fused multiply-adds of its own; see vector_kernels.h for
// why it shares no inline code).
#include "numerics/vector_kernels.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace ondulor {
namespace {

#include "numerics/vector_ops_avx.inc"

struct Avx8 {
    using V = __m512d;
    static constexpr int lanes = 8;
    static V load(const double* p) { return _mm512_loadu_pd(p); }
    static void store(double* p, V v) { _mm512_storeu_pd(p, v); }
    static V mul(V a, V b) { return _mm512_mul_pd(a, b); }
    static V add(V a, V b) { return _mm512_add_pd(a, b); }
    static V sub(V a, V b) { return _mm512_sub_pd(a, b); }
    static V splat(double x) { return _mm512_set1_pd(x); }
    // The masked form: GCC 12 warns of the plain one's undefined pass-through.
    static V reverse(V v) { return _mm512_mask_permutexvar_pd(v, 0xFF, _mm512_set_epi64(0, 1, 2, 3, 4, 5, 6, 7), v); }
};

#include "numerics/vector_kernels_body.inc"

const VectorKernels kernels{vector_min_m,
                            transform_any<Avx8, Avx4>,
                            kinetic_phases<Avx8>,
                            potential_phases<Avx8>,
                            damped_phases<Avx8>,
                            transform_to_reversed<Avx8, Avx4>,
                            transform_from_reversed<Avx8, Avx4>};

}  // namespace

const VectorKernels* avx512_kernels() { return &kernels; }

}  // namespace ondulor

#else

const ondulor::VectorKernels* ondulor::avx512_kernels() { return nullptr; }

#endif
