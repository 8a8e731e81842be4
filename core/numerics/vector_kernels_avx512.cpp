// The AVX-512 path: eight lanes where a stage's pairs lie eight or more
// apart or the pass takes four neighbours a lane, four for the others. Compiled on its own for AVX-512F with contraction off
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
    // Four neighbours a lane: p_k lane l is base[4·l + k], a 4 × 8
    // transpose in two rounds of two-source permutes (bit 3 of an index
    // picks the second source).
    static void load_fours(const double* base, V& p0, V& p1, V& p2, V& p3) {
        const V a0 = load(base), a1 = load(base + 8), a2 = load(base + 16), a3 = load(base + 24);
        const __m512i k01 = _mm512_setr_epi64(0, 4, 8, 12, 1, 5, 9, 13);
        const __m512i k23 = _mm512_setr_epi64(2, 6, 10, 14, 3, 7, 11, 15);
        const V h01 = _mm512_permutex2var_pd(a0, k01, a1), h23 = _mm512_permutex2var_pd(a0, k23, a1);
        const V l01 = _mm512_permutex2var_pd(a2, k01, a3), l23 = _mm512_permutex2var_pd(a2, k23, a3);
        const __m512i first = _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11);
        const __m512i second = _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15);
        p0 = _mm512_permutex2var_pd(h01, first, l01);
        p1 = _mm512_permutex2var_pd(h01, second, l01);
        p2 = _mm512_permutex2var_pd(h23, first, l23);
        p3 = _mm512_permutex2var_pd(h23, second, l23);
    }
    static void store_fours(V p0, V p1, V p2, V p3, double* base) {
        const __m512i low = _mm512_setr_epi64(0, 8, 1, 9, 2, 10, 3, 11);
        const __m512i high = _mm512_setr_epi64(4, 12, 5, 13, 6, 14, 7, 15);
        const V q01 = _mm512_permutex2var_pd(p0, low, p1), q23 = _mm512_permutex2var_pd(p2, low, p3);
        const V r01 = _mm512_permutex2var_pd(p0, high, p1), r23 = _mm512_permutex2var_pd(p2, high, p3);
        const __m512i even = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11);
        const __m512i odd = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
        store(base, _mm512_permutex2var_pd(q01, even, q23));
        store(base + 8, _mm512_permutex2var_pd(q01, odd, q23));
        store(base + 16, _mm512_permutex2var_pd(r01, even, r23));
        store(base + 24, _mm512_permutex2var_pd(r01, odd, r23));
    }
};

#include "numerics/vector_kernels_body.inc"

const VectorKernels kernels{vector_min_m,
                            transform_any<Avx8, Avx4>,
                            kinetic_phases<Avx8>,
                            potential_phases<Avx8>,
                            damped_phases<Avx8>,
                            to_reversed_any<Avx8, Avx4>,
                            from_reversed_any<Avx8, Avx4>};

}  // namespace

const VectorKernels* avx512_kernels() { return &kernels; }

}  // namespace ondulor

#else

const ondulor::VectorKernels* ondulor::avx512_kernels() { return nullptr; }

#endif
