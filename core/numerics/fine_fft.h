#pragma once
// A plain radix-2 transform for the fine grid, up to 8192 points, with the
// exact 2π: unlike fft.h (the described 256-point transform with π′ = 3.14)
// this one is the discrete Fourier transform itself. A plan holds the
// bit-reversal order and the twiddle factors of one length; it is built once
// per run and only read by the transforms, which allocate nothing.
//
// Samples are 0-based here: sample j belongs to x_j = x_first + j·h, and
// output q to the wave number 2π·q/(n·h) for q < n/2, 2π·(q − n)/(n·h) above.
#include <array>
#include <cstddef>
#include <cstdint>

namespace ondulor {

inline constexpr std::size_t fine_fft_max_points = 8192;

// Aligned to a cache line, so that no vector load of a pass is split
// across two lines (an AVX-512 load is a whole line).
struct alignas(64) FineSamples : std::array<double, fine_fft_max_points> {};

struct FineFftPlan {
    std::size_t n = 0;  // a power of two, 2 … fine_fft_max_points
    std::array<std::uint16_t, fine_fft_max_points> reversed{};
    // e^{−2πi·j/n}, j = 0 … n/2 − 1, each from cos and sin directly rather
    // than by repeated products, so no error accumulates along a stage.
    alignas(64) std::array<double, fine_fft_max_points / 2> twiddle_re{};
    alignas(64) std::array<double, fine_fft_max_points / 2> twiddle_im{};
    // The same factors laid out by stage for the vector paths (simd_path.h),
    // each direction as its butterflies use them: stage s (s = 1 … log2 n)
    // at [2^(s−1), 2^s), entry 0 unused, so that a stage's factors begin on
    // a cache line.
    alignas(64) std::array<double, fine_fft_max_points> forward_re{};
    alignas(64) std::array<double, fine_fft_max_points> forward_im{};
    alignas(64) std::array<double, fine_fft_max_points> inverse_re{};
    alignas(64) std::array<double, fine_fft_max_points> inverse_im{};
    // The forward factors by block, for the transform into bit-reversed
    // order: stage s's block b at [2^(s−1) + b] holds the factor of
    // block reversed(b); the last stage's even and odd blocks also apart.
    alignas(64) std::array<double, fine_fft_max_points> block_re{};
    alignas(64) std::array<double, fine_fft_max_points> block_im{};
    alignas(64) std::array<double, fine_fft_max_points / 4> last_even_re{};
    alignas(64) std::array<double, fine_fft_max_points / 4> last_even_im{};
    alignas(64) std::array<double, fine_fft_max_points / 4> last_odd_re{};
    alignas(64) std::array<double, fine_fft_max_points / 4> last_odd_im{};
};

// Prepares the plan for n points; n must be a power of two not above fine_fft_max_points.
void make_fine_fft_plan(FineFftPlan& plan, std::size_t n);

// X_q = Σ_j x_j e^{−2πi·jq/n}, unscaled.
void fine_fft_forward(const FineFftPlan& plan, FineSamples& re, FineSamples& im);
// x_j = (1/n) Σ_q X_q e^{+2πi·jq/n}: the inverse of the forward transform.
void fine_fft_inverse(const FineFftPlan& plan, FineSamples& re, FineSamples& im);

// The same two transforms without putting the samples in order, for a
// product in the transform's domain (the split step's kinetic factor):
// to_reversed leaves X_q at index reversed[q], from_reversed takes them so
// and gives x_j in order. Each gives the bits of its ordered twin.
void fine_fft_forward_to_reversed(const FineFftPlan& plan, FineSamples& re, FineSamples& im);
void fine_fft_inverse_from_reversed(const FineFftPlan& plan, FineSamples& re, FineSamples& im);

// The signed frequency index of output q: q below n/2, q − n from n/2 on.
inline long fine_frequency(std::size_t q, std::size_t n) {
    return q < n / 2 ? static_cast<long>(q) : static_cast<long>(q) - static_cast<long>(n);
}

}  // namespace ondulor
