#include "numerics/fft.h"

#include <array>
#include <cmath>
#include <cstddef>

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
    std::array<std::array<std::uint8_t, max_points>, max_stages + 1> reversed{};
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
                static_cast<std::uint8_t>(r);
        }
    }
    return tables;
}

const FftTables& tables() {
    static const FftTables built = build_tables();
    return built;
}

// One stage of butterflies, block by block, with J running innermost so that
// the loop walks contiguous memory; every butterfly is computed as
// T = work[IP]·U, work[IP] = work[I] − T, work[I] = work[I] + T.
void butterflies(double* __restrict w_re, double* __restrict w_im, const double* __restrict u_re,
                 const double* __restrict u_im, int n, int le1) {
    const int le = 2 * le1;
    for (int block = 0; block < n; block += le) {
        double* a_re = w_re + block;
        double* a_im = w_im + block;
        double* b_re = a_re + le1;
        double* b_im = a_im + le1;
        for (int j = 0; j < le1; ++j) {
            const double t_re = b_re[j] * u_re[j] - b_im[j] * u_im[j];
            const double t_im = b_re[j] * u_im[j] + b_im[j] * u_re[j];
            b_re[j] = a_re[j] - t_re;
            b_im[j] = a_im[j] - t_im;
            a_re[j] = a_re[j] + t_re;
            a_im[j] = a_im[j] + t_im;
        }
    }
}

}  // namespace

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

    // Copy in, in bit-reversed order: the same permutation as swapping the
    // pairs (I, J) of the classic J/K walk.
    const auto& reversed = t.reversed[static_cast<std::size_t>(m)];
    double* w_re = scratch.re.data();
    double* w_im = scratch.im.data();
    const double* x_re = re.data();
    const double* x_im = im.data();
    for (int i = 0; i < n; ++i) {
        const std::size_t r = reversed[static_cast<std::size_t>(i)];
        w_re[r] = x_re[i];
        w_im[r] = x_im[i];
    }

    for (int stage = 1; stage <= m; ++stage) {
        const int le1 = 1 << (stage - 1);
        butterflies(w_re, w_im, factors->re.data() + (le1 - 1), factors->im.data() + (le1 - 1), n, le1);
    }

    // Dividing by s = N or 1 (powers of two) is exact scaling, so the product
    // with 1/s gives the same bits as the quotient, at a fraction of its cost.
    const double inv_s = direction > 0.0 ? 1.0 / static_cast<double>(n) : 1.0;
    double* y_re = re.data();
    double* y_im = im.data();
    for (int i = 0; i < n; ++i) {
        y_re[i] = w_re[i] * inv_s;
        y_im[i] = w_im[i] * inv_s;
    }
}

}  // namespace ondulor
