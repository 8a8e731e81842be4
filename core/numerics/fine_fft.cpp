#include "numerics/fine_fft.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "numerics/vector_kernels.h"

namespace ondulor {

void make_fine_fft_plan(FineFftPlan& plan, std::size_t n) {
    plan.n = n;
    std::size_t bits = 0;
    while ((std::size_t{1} << bits) < n) ++bits;
    for (std::size_t j = 0; j < n; ++j) {
        std::size_t r = 0;
        for (std::size_t b = 0; b < bits; ++b)
            if (j & (std::size_t{1} << b)) r |= std::size_t{1} << (bits - 1 - b);
        plan.reversed[j] = static_cast<std::uint16_t>(r);
    }
    for (std::size_t j = 0; j < n / 2; ++j) {
        const double angle = 2.0 * std::numbers::pi * static_cast<double>(j) / static_cast<double>(n);
        plan.twiddle_re[j] = std::cos(angle);
        plan.twiddle_im[j] = -std::sin(angle);
    }
    for (std::size_t half = 1; half < n; half *= 2) {
        const std::size_t stride = n / (2 * half);
        for (std::size_t k = 0; k < half; ++k) {
            plan.forward_re[half - 1 + k] = plan.twiddle_re[k * stride];
            plan.forward_im[half - 1 + k] = plan.twiddle_im[k * stride];
            plan.inverse_re[half - 1 + k] = plan.twiddle_re[k * stride];
            plan.inverse_im[half - 1 + k] = -1.0 * plan.twiddle_im[k * stride];
        }
    }
}

namespace {

// The vector paths' scratch.
struct FineScratch {
    FineSamples re{};
    FineSamples im{};
};
FineScratch scratch;

int log2_of(std::size_t n) {
    int m = 0;
    while ((std::size_t{1} << m) < n) ++m;
    return m;
}

// sign +1 uses the twiddles as stored (forward), −1 their conjugates. The
// vector paths do the same butterflies with the same factors (the stage
// tables hold sign · twiddle_im, as formed here), so they give these bits.
void transform(const FineFftPlan& plan, FineSamples& re, FineSamples& im, double sign) {
    const std::size_t n = plan.n;
    const int m = log2_of(n);
    const VectorKernels* vector = active_vector_kernels();
    if (vector && m >= vector->min_m) {
        const bool forward = sign > 0.0;
        vector->transform({re.data(), im.data(), scratch.re.data(), scratch.im.data(), re.data(), im.data(),
                           forward ? plan.forward_re.data() : plan.inverse_re.data(),
                           forward ? plan.forward_im.data() : plan.inverse_im.data(), plan.reversed.data(), m, 1.0});
        return;
    }
    for (std::size_t j = 0; j < n; ++j) {
        const std::size_t r = plan.reversed[j];
        if (j < r) {
            std::swap(re[j], re[r]);
            std::swap(im[j], im[r]);
        }
    }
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
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] = re[a] + tr;
                im[a] = im[a] + ti;
            }
        }
    }
}

}  // namespace

void fine_fft_forward(const FineFftPlan& plan, FineSamples& re, FineSamples& im) { transform(plan, re, im, 1.0); }

void fine_fft_inverse(const FineFftPlan& plan, FineSamples& re, FineSamples& im) {
    transform(plan, re, im, -1.0);
    const double scale = 1.0 / static_cast<double>(plan.n);
    for (std::size_t j = 0; j < plan.n; ++j) {
        re[j] *= scale;
        im[j] *= scale;
    }
}

}  // namespace ondulor
