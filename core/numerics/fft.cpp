#include "numerics/fft.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "numerics/vector_kernels.h"

namespace ondulor {
namespace {

constexpr int max_stages = 8;  // log2 of max_points

// The twiddles U = Wst^(J−1), J = 1 … LE1, of every stage L = 1 … 8, packed:
// stage L occupies [LE1 − 1, 2·LE1 − 1) with LE1 = 2^(L−1).
struct StageFactors {
    std::array<double, max_points> re{};
    std::array<double, max_points> im{};
};

// Everything about a transform that does not depend on the samples. The
// twiddles of a stage do not depend on N either, only on L and the direction.
struct FftTables {
    StageFactors forward;  // direction +1
    StageFactors inverse;  // direction −1
    // reversed[M][i]: the 0-based bit-reversed index of i among 2^M samples.
    std::array<std::array<std::uint16_t, max_points>, max_stages + 1> reversed{};
};

// The scratch of every call: the work array, held as its real and imaginary
// halves so that a stage's butterflies run over contiguous doubles.
struct FftScratch {
    std::array<double, max_points> re{};
    std::array<double, max_points> im{};
    StageFactors other_direction;  // a direction other than ±1, built per call
};

FftScratch scratch;

// The twiddles by repeated multiplication of the stage factor, exactly the
// sequence of products a direct transform forms while it walks J = 1 … LE1;
// so the tables give the same bits as forming them during every call.
void build_stage(int stage, double direction, StageFactors& out) {
    const int le1 = 1 << (stage - 1);
    const double t = fft_pi / le1;
    const double w_re = std::cos(t);
    const double w_im = -direction * std::sin(t);
    double u_re = 1.0;
    double u_im = 0.0;
    for (int j = 0; j < le1; ++j) {
        out.re[static_cast<std::size_t>(le1 - 1 + j)] = u_re;
        out.im[static_cast<std::size_t>(le1 - 1 + j)] = u_im;
        const double next_re = u_re * w_re - u_im * w_im;
        const double next_im = u_re * w_im + u_im * w_re;
        u_re = next_re;
        u_im = next_im;
    }
}

FftTables build_tables() {
    FftTables tables;
    for (int stage = 1; stage <= max_stages; ++stage) {
        build_stage(stage, 1.0, tables.forward);
        build_stage(stage, -1.0, tables.inverse);
    }
    for (int m = 0; m <= max_stages; ++m) {
        const int n = 1 << m;
        for (int i = 0; i < n; ++i) {
            int r = 0;
            for (int bit = 0; bit < m; ++bit) r |= ((i >> bit) & 1) << (m - 1 - bit);
            tables.reversed[static_cast<std::size_t>(m)][static_cast<std::size_t>(i)] =
                static_cast<std::uint16_t>(r);
        }
    }
    return tables;
}

const FftTables& tables() {
    static const FftTables built = build_tables();
    return built;
}

// Every butterfly as the transform defines it: T = work[IP]·U,
// work[IP] = work[I] − T, work[I] = work[I] + T, all products formed even
// where U = 1 + 0i, so that signed zeros come out as in the direct form.
inline void butterfly(double& a_re, double& a_im, double& b_re, double& b_im, double u_re, double u_im) {
    const double t_re = b_re * u_re - b_im * u_im;
    const double t_im = b_re * u_im + b_im * u_re;
    b_re = a_re - t_re;
    b_im = a_im - t_im;
    a_re = a_re + t_re;
    a_im = a_im + t_im;
}

// The order of the butterflies within a stage is free (they touch disjoint
// pairs), and so is the order of the stages' passes over memory as long as
// each stage completes before the next; only the arithmetic must stay. The
// fast path below uses that freedom three ways:
//  - stages 1 and 2 are done while gathering the input in bit-reversed order;
//  - the other stages go two at a time (one pass over memory for two
//    stages), J innermost over contiguous doubles, with the counts known at
//    compile time so the loops vectorise;
//  - the last pass writes the scaled result straight to the caller's arrays.

// Source sample r < N/4 and its partners r + N/2, r + N/4, r + 3N/4 land on
// positions d … d + 3 with d the reversal of r; for r + 1 (r even) that is
// d + N/2. So two neighbouring sources go through stages 1 and 2 side by
// side, which the compiler turns into two-lane vector code.
template <int N>
void gather_first_two_stages(const double* __restrict x_re, const double* __restrict x_im,
                             double* __restrict w_re, double* __restrict w_im,
                             const std::uint16_t* __restrict reversed, const StageFactors& f) {
    const double u1_re = f.re[0];
    const double u1_im = f.im[0];
    const double u2a_re = f.re[1];
    const double u2a_im = f.im[1];
    const double u2b_re = f.re[2];
    const double u2b_im = f.im[2];
    for (int r = 0; r < N / 4; r += 2) {
        double p0_re[2], p0_im[2], p1_re[2], p1_im[2], p2_re[2], p2_im[2], p3_re[2], p3_im[2];
        for (int lane = 0; lane < 2; ++lane) {
            p0_re[lane] = x_re[r + lane];
            p0_im[lane] = x_im[r + lane];
            p1_re[lane] = x_re[r + lane + N / 2];
            p1_im[lane] = x_im[r + lane + N / 2];
            p2_re[lane] = x_re[r + lane + N / 4];
            p2_im[lane] = x_im[r + lane + N / 4];
            p3_re[lane] = x_re[r + lane + 3 * N / 4];
            p3_im[lane] = x_im[r + lane + 3 * N / 4];
        }
        for (int lane = 0; lane < 2; ++lane) {
            butterfly(p0_re[lane], p0_im[lane], p1_re[lane], p1_im[lane], u1_re, u1_im);
            butterfly(p2_re[lane], p2_im[lane], p3_re[lane], p3_im[lane], u1_re, u1_im);
            butterfly(p0_re[lane], p0_im[lane], p2_re[lane], p2_im[lane], u2a_re, u2a_im);
            butterfly(p1_re[lane], p1_im[lane], p3_re[lane], p3_im[lane], u2b_re, u2b_im);
        }
        for (int lane = 0; lane < 2; ++lane) {
            const int d = reversed[r] + lane * (N / 2);
            w_re[d] = p0_re[lane];
            w_im[d] = p0_im[lane];
            w_re[d + 1] = p1_re[lane];
            w_im[d + 1] = p1_im[lane];
            w_re[d + 2] = p2_re[lane];
            w_im[d + 2] = p2_im[lane];
            w_re[d + 3] = p3_re[lane];
            w_im[d + 3] = p3_im[lane];
        }
    }
}

// Stages L and L + 1 in one pass: within each block of 4·LE1 (LE1 of stage
// L), positions j, j + LE1, j + 2·LE1, j + 3·LE1 meet first in stage L's
// pairs (twiddle u[j]) and then in stage L + 1's (twiddles v[j], v[j + LE1]).
// With `out` the caller's arrays, scaled by inv_s: the last two stages.
template <int N, int LE1, bool Last>
void two_stages(double* __restrict w_re, double* __restrict w_im, const double* __restrict u_re,
                const double* __restrict u_im, const double* __restrict v_re, const double* __restrict v_im,
                double* __restrict out_re, double* __restrict out_im, double inv_s) {
    for (int block = 0; block < N; block += 4 * LE1) {
        for (int j = block; j < block + LE1; ++j) {
            const int u = j - block;
            double p0_re = w_re[j], p0_im = w_im[j];
            double p1_re = w_re[j + LE1], p1_im = w_im[j + LE1];
            double p2_re = w_re[j + 2 * LE1], p2_im = w_im[j + 2 * LE1];
            double p3_re = w_re[j + 3 * LE1], p3_im = w_im[j + 3 * LE1];
            butterfly(p0_re, p0_im, p1_re, p1_im, u_re[u], u_im[u]);
            butterfly(p2_re, p2_im, p3_re, p3_im, u_re[u], u_im[u]);
            butterfly(p0_re, p0_im, p2_re, p2_im, v_re[u], v_im[u]);
            butterfly(p1_re, p1_im, p3_re, p3_im, v_re[u + LE1], v_im[u + LE1]);
            if constexpr (Last) {
                out_re[j] = p0_re * inv_s;
                out_im[j] = p0_im * inv_s;
                out_re[j + LE1] = p1_re * inv_s;
                out_im[j + LE1] = p1_im * inv_s;
                out_re[j + 2 * LE1] = p2_re * inv_s;
                out_im[j + 2 * LE1] = p2_im * inv_s;
                out_re[j + 3 * LE1] = p3_re * inv_s;
                out_im[j + 3 * LE1] = p3_im * inv_s;
            } else {
                w_re[j] = p0_re;
                w_im[j] = p0_im;
                w_re[j + LE1] = p1_re;
                w_im[j + LE1] = p1_im;
                w_re[j + 2 * LE1] = p2_re;
                w_im[j + 2 * LE1] = p2_im;
                w_re[j + 3 * LE1] = p3_re;
                w_im[j + 3 * LE1] = p3_im;
            }
        }
    }
}

// Stage M alone (M odd), and the division by s.
template <int N>
void last_stage(const double* __restrict w_re, const double* __restrict w_im, const double* __restrict u_re,
                const double* __restrict u_im, double* __restrict y_re, double* __restrict y_im, double inv_s) {
    constexpr int half = N / 2;
    for (int j = 0; j < half; ++j) {
        double a_re = w_re[j], a_im = w_im[j];
        double b_re = w_re[j + half], b_im = w_im[j + half];
        butterfly(a_re, a_im, b_re, b_im, u_re[j], u_im[j]);
        y_re[j] = a_re * inv_s;
        y_im[j] = a_im * inv_s;
        y_re[j + half] = b_re * inv_s;
        y_im[j + half] = b_im * inv_s;
    }
}

// Stages L … M, two at a time; dividing by s = N or 1 (powers of two) is
// exact scaling, so the product with 1/s gives the quotient's bits.
template <int M, int L>
void remaining_stages(double* w_re, double* w_im, const StageFactors& f, double* y_re, double* y_im,
                      double inv_s) {
    constexpr int n = 1 << M;
    constexpr int le1 = 1 << (L - 1);
    const double* u_re = f.re.data() + (le1 - 1);
    const double* u_im = f.im.data() + (le1 - 1);
    if constexpr (L == M) {
        last_stage<n>(w_re, w_im, u_re, u_im, y_re, y_im, inv_s);
    } else {
        const double* v_re = f.re.data() + (2 * le1 - 1);
        const double* v_im = f.im.data() + (2 * le1 - 1);
        constexpr bool last = L + 1 == M;
        two_stages<n, le1, last>(w_re, w_im, u_re, u_im, v_re, v_im, y_re, y_im, inv_s);
        if constexpr (!last) remaining_stages<M, L + 2>(w_re, w_im, f, y_re, y_im, inv_s);
    }
}

template <int M>
void fast_transform(GridDoubles& re, GridDoubles& im, const FftTables& t, const StageFactors& f, double inv_s) {
    constexpr int n = 1 << M;
    double* w_re = scratch.re.data();
    double* w_im = scratch.im.data();
    gather_first_two_stages<n>(re.data(), im.data(), w_re, w_im, t.reversed[M].data(), f);
    remaining_stages<M, 3>(w_re, w_im, f, re.data(), im.data(), inv_s);
}

// Any other size: the same arithmetic with plain loops.
void plain_transform(GridDoubles& re, GridDoubles& im, int m, int n, const FftTables& t, const StageFactors& f,
                     double inv_s) {
    const auto& reversed = t.reversed[static_cast<std::size_t>(m)];
    double* w_re = scratch.re.data();
    double* w_im = scratch.im.data();
    for (int i = 0; i < n; ++i) {
        const std::size_t r = reversed[static_cast<std::size_t>(i)];
        w_re[r] = re.data()[i];
        w_im[r] = im.data()[i];
    }
    for (int stage = 1; stage <= m; ++stage) {
        const int le1 = 1 << (stage - 1);
        for (int block = 0; block < n; block += 2 * le1) {
            for (int j = 0; j < le1; ++j) {
                const auto a = static_cast<std::size_t>(block + j);
                const auto b = a + static_cast<std::size_t>(le1);
                const auto u = static_cast<std::size_t>(le1 - 1 + j);
                butterfly(w_re[a], w_im[a], w_re[b], w_im[b], f.re[u], f.im[u]);
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        re.data()[i] = w_re[i] * inv_s;
        im.data()[i] = w_im[i] * inv_s;
    }
}

}  // namespace

// The arithmetic relies on every product and sum being rounded to double on
// its own: the build passes -ffp-contract=off, so no compiler contracts
// a·b + c into a fused multiply-add. The bit-for-bit test, whose reference
// cannot be fused, guards it.
void fft(GridDoubles& re, GridDoubles& im, std::int16_t m, std::int16_t n, double direction) {
    const FftTables& t = tables();
    const StageFactors* factors = &scratch.other_direction;
    if (direction == 1.0) {
        factors = &t.forward;
    } else if (direction == -1.0) {
        factors = &t.inverse;
    } else {
        for (int stage = 1; stage <= m; ++stage) build_stage(stage, direction, scratch.other_direction);
    }
    const double inv_s = direction > 0.0 ? 1.0 / static_cast<double>(n) : 1.0;
    const bool agree = n == (1 << m);
    const VectorKernels* vector = active_vector_kernels();
    if (vector && agree && m >= vector->min_m && factors != &scratch.other_direction) {
        const auto& reversed = t.reversed[static_cast<std::size_t>(m)];
        vector->transform({re.data(), im.data(), scratch.re.data(), scratch.im.data(), re.data(), im.data(),
                           factors->re.data(), factors->im.data(), reversed.data(), m, inv_s});
    } else if (agree && m == 6) {
        fast_transform<6>(re, im, t, *factors, inv_s);
    } else if (agree && m == 7) {
        fast_transform<7>(re, im, t, *factors, inv_s);
    } else if (agree && m == 8) {
        fast_transform<8>(re, im, t, *factors, inv_s);
    } else {
        plain_transform(re, im, m, n, t, *factors, inv_s);
    }
}

}  // namespace ondulor
