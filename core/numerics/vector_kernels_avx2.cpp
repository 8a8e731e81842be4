// The AVX2 path: four lanes. Compiled on its own for AVX2 without FMA (see
// vector_kernels.h for why it shares no inline code).
#include "numerics/vector_kernels.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace ondulor {
namespace {

#include "numerics/vector_ops_avx.inc"
#include "numerics/vector_kernels_body.inc"

const VectorKernels kernels{vector_min_m,
                            transform_any<Avx4, Avx4>,
                            kinetic_phases<Avx4>,
                            potential_phases<Avx4>,
                            damped_phases<Avx4>,
                            to_reversed_any<Avx4, Avx4>,
                            from_reversed_any<Avx4, Avx4>};

}  // namespace

const VectorKernels* avx2_kernels() { return &kernels; }

}  // namespace ondulor

#else

const ondulor::VectorKernels* ondulor::avx2_kernels() { return nullptr; }

#endif
