/*
 * Runs the fine grid's discrete Fourier transform in place on separate real and imaginary arrays,
 * from tables that a plan holds for one length. The plan has to be built first; after that the
 * transforms only read it. Each public transform asks for vector kernels and falls back to scalar
 * butterflies when none suit the length. The ordered pair works between natural orders, while the
 * reversed pair skips the permutation: its forward half leaves the spectrum bit-reversed, which is
 * the order its inverse half expects. Only the inverses scale, by 1/n.
 */
#include "numerics/fine_fft.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "numerics/vector_kernels.h"

namespace ondulor {

namespace {

// Mirrors the lowest `bits` bits of j: with bits = 3, j = 3 (011) gives 6 (110). With bits = 0 the
// result is 0, which the one-block first stage relies on.
std::size_t reversed_bits(std::size_t j, std::size_t bits) {
    std::size_t r = 0;
    for (std::size_t b = 0; b < bits; ++b)
        if (j & (std::size_t{1} << b)) r |= std::size_t{1} << (bits - 1 - b);
    return r;
}

// Reads the forward stage tables, so these must be filled first. For n = 8 the last stage (half =
// 4, bits = 2) gives blocks 0, 1, 2, 3 the twiddles 0, 2, 1, 3.
void make_block_factors(FineFftPlan& plan) {
    const std::size_t n = plan.n;
    for (std::size_t half = 1, bits = 0; half < n; half *= 2, ++bits) {
        for (std::size_t b = 0; b < half; ++b) {
            plan.block_re[half + b] = plan.forward_re[half + reversed_bits(b, bits)];
            plan.block_im[half + b] = plan.forward_im[half + reversed_bits(b, bits)];
        }
    }
    // Splits the last stage's n/2 block factors by parity: for n = 16, t = 1 takes blocks 2 and 3.
    // For n = 2 the loop does not run.
    for (std::size_t t = 0; t < n / 4; ++t) {
        plan.last_even_re[t] = plan.block_re[n / 2 + 2 * t];
        plan.last_even_im[t] = plan.block_im[n / 2 + 2 * t];
        plan.last_odd_re[t] = plan.block_re[n / 2 + 2 * t + 1];
        plan.last_odd_im[t] = plan.block_im[n / 2 + 2 * t + 1];
    }
}

}  // namespace

void make_fine_fft_plan(FineFftPlan& plan, std::size_t n) {
    plan.n = n;
    std::size_t bits = 0;
    while ((std::size_t{1} << bits) < n) ++bits;
    // The largest index, 8191, fits in 16 bits.
    for (std::size_t j = 0; j < n; ++j) plan.reversed[j] = static_cast<std::uint16_t>(reversed_bits(j, bits));
    for (std::size_t j = 0; j < n / 2; ++j) {
        const double angle = 2.0 * std::numbers::pi * static_cast<double>(j) / static_cast<double>(n);
        plan.twiddle_re[j] = std::cos(angle);
        plan.twiddle_im[j] = -std::sin(angle);
    }
    // Stage factors are every stride-th twiddle: for n = 8 and half = 2 the stride is 2, so
    // entries 2 and 3 receive twiddles 0 and 2. The stride is exact only because n is a power of
    // two.
    for (std::size_t half = 1; half < n; half *= 2) {
        const std::size_t stride = n / (2 * half);
        for (std::size_t k = 0; k < half; ++k) {
            plan.forward_re[half + k] = plan.twiddle_re[k * stride];
            plan.forward_im[half + k] = plan.twiddle_im[k * stride];
            plan.inverse_re[half + k] = plan.twiddle_re[k * stride];
            plan.inverse_im[half + k] = -1.0 * plan.twiddle_im[k * stride];
        }
    }
    make_block_factors(plan);
}

namespace {

// The plan keeps stage s at [2^(s−1), 2^s), so that from stage 4 on each
// stage's factors begin on a cache line; the vector paths count stage s
// from 2^(s−1) − 1, so they are handed the table one entry in.
const double* stage_table(const std::array<double, fine_fft_max_points>& table) { return table.data() + 1; }

// The vector paths' scratch.
struct FineScratch {
    FineSamples re{};
    FineSamples im{};
};
// One static buffer serves every vector_transform call, so two such calls must not overlap in
// time.
FineScratch scratch;

int log2_of(std::size_t n) {
    int m = 0;
    while ((std::size_t{1} << m) < n) ++m;
    return m;
}

// sign +1 uses the twiddles as stored (forward), −1 their conjugates. The
// vector paths do the same butterflies with the same factors (the stage
// tables hold sign · twiddle_im, as formed here), so they give these bits.
// The vector paths scale in their last pass, the scalar one after it: the
// same one product either way.
const VectorKernels* vector_kernels_for(const FineFftPlan& plan) {
    const VectorKernels* vector = active_vector_kernels();
    // A null result sends the caller to its scalar path; this covers both having no active kernels
    // and a length below their minimum.
    return vector && log2_of(plan.n) >= vector->min_m ? vector : nullptr;
}

void scale(const FineFftPlan& plan, FineSamples& re, FineSamples& im) {
    const double s = 1.0 / static_cast<double>(plan.n);
    for (std::size_t j = 0; j < plan.n; ++j) {
        re[j] *= s;
        im[j] *= s;
    }
}

// Expects samples already in bit-reversed order and leaves the result in natural order, unscaled.
// For n = 8 the stage with half = 2 pairs 0-2, 1-3, 4-6 and 5-7.
void scalar_stages(const FineFftPlan& plan, FineSamples& re, FineSamples& im, double sign) {
    const std::size_t n = plan.n;
    for (std::size_t half = 1; half < n; half *= 2) {
        const std::size_t stride = n / (2 * half);  // twiddle index step of this stage
        for (std::size_t start = 0; start < n; start += 2 * half) {
            for (std::size_t k = 0; k < half; ++k) {
                const double wr = plan.twiddle_re[k * stride];
                const double wi = sign * plan.twiddle_im[k * stride];
                const std::size_t a = start + k;
                const std::size_t b = a + half;
                const double tr = re[b] * wr - im[b] * wi;
                const double ti = re[b] * wi + im[b] * wr;
                // Element b is written first because both results need the old value of a.
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] = re[a] + tr;
                im[a] = im[a] + ti;
            }
        }
    }
}

void scalar_transform(const FineFftPlan& plan, FineSamples& re, FineSamples& im, double sign) {
    for (std::size_t j = 0; j < plan.n; ++j) {
        const std::size_t r = plan.reversed[j];
        // The reversal is its own inverse, so j < r swaps each pair once; without the test a
        // second swap would undo the first. For n = 8 only 1-4 and 3-6 move.
        if (j < r) {
            std::swap(re[j], re[r]);
            std::swap(im[j], im[r]);
        }
    }
    scalar_stages(plan, re, im, sign);
}

void vector_transform(const VectorKernels& vector, const FineFftPlan& plan, FineSamples& re, FineSamples& im,
                      bool forward) {
    // Since n is a power of two, 1/n is exact, and multiplying by it equals dividing by n.
    const double inv_s = forward ? 1.0 : 1.0 / static_cast<double>(plan.n);
    // The caller's arrays are passed as both source and destination, with the scratch as separate
    // work space.
    vector.transform({re.data(), im.data(), scratch.re.data(), scratch.im.data(), re.data(), im.data(),
                      stage_table(forward ? plan.forward_re : plan.inverse_re),
                      stage_table(forward ? plan.forward_im : plan.inverse_im), plan.reversed.data(),
                      log2_of(plan.n), inv_s});
}

// The butterflies of scalar_stages, element i standing where they keep
// element reversed[i]: stage s pairs i with i + n/2^s, one factor a block.
void scalar_to_reversed(const FineFftPlan& plan, FineSamples& re, FineSamples& im) {
    const std::size_t n = plan.n;
    for (std::size_t half = 1; half < n; half *= 2) {
        // The pair distance shrinks from n/2 to 1 while the number of blocks doubles. For n = 8, d
        // runs 4, 2, 1; at d = 2, block 0 pairs 0-2 and 1-3 with factor 1, and block 1 pairs 4-6
        // and 5-7 with factor −i.
        const std::size_t d = n / (2 * half);
        for (std::size_t block = 0; block < half; ++block) {
            const double wr = plan.block_re[half + block];
            const double wi = plan.block_im[half + block];
            for (std::size_t a = 2 * d * block; a < 2 * d * block + d; ++a) {
                const std::size_t b = a + d;
                const double tr = re[b] * wr - im[b] * wi;
                const double ti = re[b] * wi + im[b] * wr;
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] = re[a] + tr;
                im[a] = im[a] + ti;
            }
        }
    }
}

}  // namespace

void fine_fft_forward(const FineFftPlan& plan, FineSamples& re, FineSamples& im) {
    if (const VectorKernels* vector = vector_kernels_for(plan)) {
        vector_transform(*vector, plan, re, im, true);
        return;
    }
    scalar_transform(plan, re, im, 1.0);
}

void fine_fft_inverse(const FineFftPlan& plan, FineSamples& re, FineSamples& im) {
    if (const VectorKernels* vector = vector_kernels_for(plan)) {
        vector_transform(*vector, plan, re, im, false);
        return;
    }
    scalar_transform(plan, re, im, -1.0);
    scale(plan, re, im);
}

namespace {

InPlaceCall forward_call(const FineFftPlan& plan, FineSamples& re, FineSamples& im) {
    return {re.data(),
            im.data(),
            stage_table(plan.block_re),
            stage_table(plan.block_im),
            plan.last_even_re.data(),
            plan.last_even_im.data(),
            plan.last_odd_re.data(),
            plan.last_odd_im.data(),
            log2_of(plan.n),
            1.0};
}

InPlaceCall inverse_call(const FineFftPlan& plan, FineSamples& re, FineSamples& im) {
    // The four null slots are those forward_call fills with the split last-stage tables, which the
    // plan holds for the forward direction only.
    return {re.data(), im.data(), stage_table(plan.inverse_re), stage_table(plan.inverse_im), nullptr, nullptr, nullptr, nullptr,
            log2_of(plan.n), 1.0 / static_cast<double>(plan.n)};
}

}  // namespace

void fine_fft_forward_to_reversed(const FineFftPlan& plan, FineSamples& re, FineSamples& im) {
    if (const VectorKernels* vector = vector_kernels_for(plan)) {
        vector->transform_to_reversed(forward_call(plan, re, im));
        return;
    }
    scalar_to_reversed(plan, re, im);
}

void fine_fft_inverse_from_reversed(const FineFftPlan& plan, FineSamples& re, FineSamples& im) {
    if (const VectorKernels* vector = vector_kernels_for(plan)) {
        vector->transform_from_reversed(inverse_call(plan, re, im));
        return;
    }
    // No swaps here, unlike scalar_transform: the input already stands in the order they would
    // produce. Naturally ordered input would give a wrong result.
    scalar_stages(plan, re, im, -1.0);
    scale(plan, re, im);
}

}  // namespace ondulor
