#include "numerics/fft.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>

namespace ondulor {
namespace {

// Round trips of the transform pair, relative to the input (root mean
// square): sixteen stages of rounding leave about 1e-15; random inputs reach
// 1.6e-15 at N = 256.
constexpr double round_trip_tolerance = 2e-15;
constexpr double energy_tolerance = 1e-14;  // relative
constexpr double sample_rounding = 1e-15;   // one output of unit-sized input

constexpr double pi_prime = 3.14f;

struct Size {
    std::int16_t m;
    std::int16_t n;
};
constexpr Size sizes[] = {{6, 64}, {7, 128}, {8, 256}};

struct Samples {
    GridDoubles re;
    GridDoubles im;
};

Samples random_samples(std::int16_t n, unsigned seed) {
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    Samples s;
    for (int i = 1; i <= n; ++i) {
        s.re[i] = value(engine);
        s.im[i] = value(engine);
    }
    return s;
}

double energy(const Samples& s, std::int16_t n) {
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) sum += s.re[i] * s.re[i] + s.im[i] * s.im[i];
    return sum;
}

// One product rounded to double, whatever the compiler's contraction
// setting: the volatile store keeps it from becoming half of a fused
// multiply-add, so a library built to fuse no longer matches the reference
// below (a reference written with plain a·b − c·d would fuse the same way).
double product(double a, double b) {
    volatile double p = a * b;
    return p;
}

// The transform written out step by step, the way it is derived: one complex
// work array, bit reversal by the J/K walk, twiddles formed by repeated
// multiplication inside the butterfly loops, a final division by s. The
// library's tables and loop order must give exactly these bits.
void direct_fft(GridDoubles& re, GridDoubles& im, std::int16_t m, std::int16_t n, double direction) {
    std::array<double, 2 * max_points + 2> work{};  // work[2k] + i·work[2k + 1]: element k, 1-based
    auto wr = [&](int k) -> double& { return work[static_cast<std::size_t>(2 * k)]; };
    auto wi = [&](int k) -> double& { return work[static_cast<std::size_t>(2 * k + 1)]; };
    for (int k = 1; k <= n; ++k) {
        wr(k) = re[k];
        wi(k) = im[k];
    }
    const double s = direction > 0 ? static_cast<double>(n) : 1.0;
    int j = 1;
    for (int i = 1; i <= n - 1; ++i) {
        if (i < j) {
            std::swap(wr(i), wr(j));
            std::swap(wi(i), wi(j));
        }
        int k = n / 2;
        while (k < j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
    for (int stage = 1; stage <= m; ++stage) {
        const int le = 1 << stage;
        const int le1 = le / 2;
        double u_re = 1.0;
        double u_im = 0.0;
        const double t = pi_prime / le1;
        const double w_re = std::cos(t);
        const double w_im = -direction * std::sin(t);
        for (int jj = 1; jj <= le1; ++jj) {
            for (int i = jj; i <= n; i += le) {
                const int ip = i + le1;
                const double t_re = product(wr(ip), u_re) - product(wi(ip), u_im);
                const double t_im = product(wr(ip), u_im) + product(wi(ip), u_re);
                wr(ip) = wr(i) - t_re;
                wi(ip) = wi(i) - t_im;
                wr(i) = wr(i) + t_re;
                wi(i) = wi(i) + t_im;
            }
            const double next_re = product(u_re, w_re) - product(u_im, w_im);
            const double next_im = product(u_re, w_im) + product(u_im, w_re);
            u_re = next_re;
            u_im = next_im;
        }
    }
    for (int k = 1; k <= n; ++k) {
        re[k] = wr(k) / s;
        im[k] = wi(k) / s;
    }
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(Fft, GivesTheBitsOfTheDirectForm_everySizeAndDirection) {
    // Two rounds, so the kept tables are also used after other sizes; 0.5 is
    // no direction the program uses and takes the per-call path.
    for (int round = 0; round < 2; ++round) {
        for (const double direction : {1.0, -1.0, 0.5}) {
            // The program's sizes, and smaller ones that take the plain loops.
            for (const Size& size : {Size{6, 64}, Size{7, 128}, Size{8, 256}, Size{1, 2}, Size{2, 4}, Size{4, 16}}) {
                Samples fast = random_samples(size.n, 7u + static_cast<unsigned>(size.n + round));
                // Signed zeros make the comparison sensitive to skipped
                // products, not only to the order of operations.
                fast.re[3] = -0.0;
                fast.im[3] = -0.0;
                fast.im[5] = 0.0;
                Samples direct = fast;
                fft(fast.re, fast.im, size.m, size.n, direction);
                direct_fft(direct.re, direct.im, size.m, size.n, direction);
                for (int k = 1; k <= size.n; ++k) {
                    ASSERT_TRUE(same_bits(fast.re[k], direct.re[k]))
                        << "re[" << k << "] N=" << size.n << " direction " << direction;
                    ASSERT_TRUE(same_bits(fast.im[k], direct.im[k]))
                        << "im[" << k << "] N=" << size.n << " direction " << direction;
                }
            }
        }
    }
}

TEST(Fft, ConstantInput_isExactlyOneAtFrequencyZero) {
    for (const Size& size : sizes) {
        Samples s;
        for (int i = 1; i <= size.n; ++i) s.re[i] = 1.0;
        fft(s.re, s.im, size.m, size.n, 1.0);
        EXPECT_EQ(s.re[1], 1.0) << size.n;
        EXPECT_EQ(s.im[1], 0.0) << size.n;
        for (int k = 2; k <= size.n; ++k) {
            ASSERT_EQ(s.re[k], 0.0) << "k=" << k << " N=" << size.n;
            ASSERT_EQ(s.im[k], 0.0) << "k=" << k << " N=" << size.n;
        }
    }
}

TEST(Fft, ImpulseAtIndexTwo_turnsBy2PiPrimeOverN) {
    // 2π′/64 = 6.28/64 = 0.098125, not 2π/64 = 0.0981748; the upper half is
    // the same sequence negated, joined by the exact ±1 of the last stage.
    for (const Size& size : sizes) {
        Samples s;
        s.re[2] = 1.0;
        fft(s.re, s.im, size.m, size.n, 1.0);
        const int n = size.n;
        const double step = 2 * pi_prime / n;
        for (int k = 1; k <= n; ++k) {
            const bool upper = k > n / 2;
            const double phase = -(upper ? k - 1 - n / 2 : k - 1) * step;
            const double sign = upper ? -1.0 : 1.0;
            ASSERT_NEAR(s.re[k], sign * std::cos(phase) / n, sample_rounding) << "k=" << k << " N=" << n;
            ASSERT_NEAR(s.im[k], sign * std::sin(phase) / n, sample_rounding) << "k=" << k << " N=" << n;
        }
        if (n == 64) {
            EXPECT_NEAR(std::atan2(s.im[2], s.re[2]), -0.098125, 1e-8);
            EXPECT_EQ(s.re[33], -1.0 / 64);
            EXPECT_EQ(s.im[33], 0.0);
        }
    }
}

TEST(Fft, ForwardAndInverseUndoEachOther_inEitherOrder) {
    for (const Size& size : sizes) {
        for (const double first : {1.0, -1.0}) {
            const Samples input = random_samples(size.n, 11u + static_cast<unsigned>(size.n));
            Samples s = input;
            fft(s.re, s.im, size.m, size.n, first);
            fft(s.re, s.im, size.m, size.n, -first);
            double error = 0.0;
            for (int i = 1; i <= size.n; ++i) {
                error += (s.re[i] - input.re[i]) * (s.re[i] - input.re[i]) +
                         (s.im[i] - input.im[i]) * (s.im[i] - input.im[i]);
            }
            EXPECT_LE(std::sqrt(error / energy(input, size.n)), round_trip_tolerance)
                << "N=" << size.n << " first " << first;
        }
    }
}

TEST(Fft, ForwardDividesTheEnergyByN_inverseMultipliesIt) {
    for (const Size& size : sizes) {
        const Samples input = random_samples(size.n, 5u);
        const double before = energy(input, size.n);
        Samples forward = input;
        fft(forward.re, forward.im, size.m, size.n, 1.0);
        EXPECT_NEAR(energy(forward, size.n), before / size.n, energy_tolerance * before / size.n) << size.n;
        Samples inverse = input;
        fft(inverse.re, inverse.im, size.m, size.n, -1.0);
        EXPECT_NEAR(energy(inverse, size.n), before * size.n, energy_tolerance * before * size.n) << size.n;
    }
}

TEST(Fft, LeavesTheStorageAboveNAlone) {
    Samples s = random_samples(256, 13u);
    const Samples before = s;
    fft(s.re, s.im, 6, 64, 1.0);
    for (int i = 65; i <= 256; ++i) {
        ASSERT_EQ(s.re[i], before.re[i]) << i;
        ASSERT_EQ(s.im[i], before.im[i]) << i;
    }
}

}  // namespace
}  // namespace ondulor
