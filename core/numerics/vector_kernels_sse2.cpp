// The SSE2 path: two lanes, the x86-64 floor. Compiled on its own (see
// vector_kernels.h for why it shares no inline code).
#include "numerics/vector_kernels.h"

#if defined(__x86_64__)
#include <emmintrin.h>

namespace ondulor {
namespace {

// Two doubles per vector, with the same member names and signatures as the NEON struct, because
// the same included kernel body is instantiated with it.
struct Sse2 {
    using V = __m128d;
    static constexpr int lanes = 2;
    // The unaligned load, and the unaligned store below, let p be any address of doubles; the
    // aligned forms would fault off a 16-byte boundary.
    static V load(const double* p) { return _mm_loadu_pd(p); }
    static void store(double* p, V v) { _mm_storeu_pd(p, v); }
    static V mul(V a, V b) { return _mm_mul_pd(a, b); }
    static V add(V a, V b) { return _mm_add_pd(a, b); }
    static V sub(V a, V b) { return _mm_sub_pd(a, b); }
    static V splat(double x) { return _mm_set1_pd(x); }
    // Selector 1 picks the high lane first and then the low one, so (a, b) becomes (b, a).
    static V reverse(V v) { return _mm_shuffle_pd(v, v, 1); }
    // Each of the two runs takes four doubles, so offset[0] and offset[1] have to lie at least 4
    // apart or the later stores overwrite the earlier ones.
    static void store_columns(V p0, V p1, V p2, V p3, double* base, const int* offset) {
        _mm_storeu_pd(base + offset[0], _mm_unpacklo_pd(p0, p1));
        _mm_storeu_pd(base + offset[0] + 2, _mm_unpacklo_pd(p2, p3));
        _mm_storeu_pd(base + offset[1], _mm_unpackhi_pd(p0, p1));
        _mm_storeu_pd(base + offset[1] + 2, _mm_unpackhi_pd(p2, p3));
    }
    // With runs (1, 2, 3, 4) and (5, 6, 7, 8), p0 is (1, 5), p1 (2, 6), p2 (3, 7) and p3 (4, 8).
    static void load_columns(const double* base, const int* offset, V& p0, V& p1, V& p2, V& p3) {
        const V a = _mm_loadu_pd(base + offset[0]), b = _mm_loadu_pd(base + offset[0] + 2);
        const V c = _mm_loadu_pd(base + offset[1]), d = _mm_loadu_pd(base + offset[1] + 2);
        p0 = _mm_unpacklo_pd(a, c);
        p1 = _mm_unpackhi_pd(a, c);
        p2 = _mm_unpacklo_pd(b, d);
        p3 = _mm_unpackhi_pd(b, d);
    }
};

#include "numerics/vector_kernels_body.inc"

const VectorKernels kernels{vector_min_m,
                            transform_any<Sse2, Sse2>,
                            kinetic_phases<Sse2>,
                            potential_phases<Sse2>,
                            damped_phases<Sse2>,
                            to_reversed_any<Sse2, Sse2>,
                            from_reversed_any<Sse2, Sse2>};

}  // namespace

const VectorKernels* sse2_kernels() { return &kernels; }

}  // namespace ondulor

#else

// Lets callers link on every processor; null says there is no such table.
const ondulor::VectorKernels* ondulor::sse2_kernels() { return nullptr; }

#endif
