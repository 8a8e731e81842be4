/*
 * Holds the SIMD paths to the exact bits of the scalar one, or of plain loops written out here,
 * for the transforms, the sub-steps, the fine frames and the measurements. The path is one shared
 * setting: a test picks the scalar path, computes the reference, switches with use_simd_path and
 * runs the same input again, while PathScope restores the setting afterwards. Since bits and not
 * tolerances are compared, the plain versions fix the order of additions and products, and
 * reordering them changes what the tests demand.
 */
#include "numerics/simd_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <utility>

#include "numerics/fft.h"
#include "numerics/fine_fft.h"
#include "numerics/fine_grid.h"
#include "numerics/grid_arrays.h"
#include "numerics/propagation.h"

namespace ondulor {
namespace {

// Puts the path in use back when a test is done with its own.
class PathScope {
public:
    PathScope() : saved_(simd_path()) {}
    // Runs on each way out of the test, including the early return of a failed ASSERT, so a later
    // test does not start on a leftover path.
    ~PathScope() { use_simd_path(saved_); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    SimdPath saved_;
};

struct Grid {
    std::int16_t m;
    std::int16_t n;
};
// The program's sizes, and a smaller one that every path leaves to the scalar one.
constexpr Grid grids[] = {{6, 64}, {7, 128}, {8, 256}, {4, 16}};

// A random state and random unit phase tables, with signed zeros and a
// subnormal, so that a skipped product or a changed order shows in the bits.
struct RunArrays {
    GridDoubles re, im, kin_cos, kin_sin, pot_cos, pot_sin, mask;
};

RunArrays random_run(unsigned seed) {
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    RunArrays a;
    // Fills the arrays to max_points whatever grid will be used, so that comparing all of them
    // later also exposes a write beyond n.
    for (int i = 1; i <= static_cast<int>(max_points); ++i) {
        a.re[i] = value(engine);
        a.im[i] = value(engine);
        a.kin_cos[i] = value(engine);
        a.kin_sin[i] = value(engine);
        a.pot_cos[i] = value(engine);
        a.pot_sin[i] = value(engine);
        a.mask[i] = 0.5 + 0.5 * value(engine);
    }
    a.re[3] = -0.0;
    a.im[5] = 0.0;
    // 4.9e-324 rounds to the smallest positive subnormal; a path that flushed subnormals to zero
    // could differ from here on.
    a.re[7] = 4.9e-324;
    return a;
}

// Forty sub-steps with the absorber on: a run's worth of transforms and
// products, each feeding the next.
void run_substeps(RunArrays& a, Grid g) {
    for (int step = 0; step < 40; ++step) {
        kinetic_step(a.im, a.re, g.n, g.m, a.kin_cos, a.kin_sin);
        // The absorber covers the 11 elements from n − 10 to n, 54 to 64 on the 64-point grid.
        // Neither 2, 4 nor 8 doubles at a time divide that count, so full vectors alone cannot
        // cover the stretch.
        potential_step(a.im, a.re, a.pot_cos, a.pot_sin, g.n, 1, a.mask, static_cast<std::int16_t>(g.n - 10));
    }
}

// Compares memory, not values: 0.0 and −0.0 count as different, and a NaN equals one with the same
// bits, the reverse of ==. where is written only when the answer is false.
bool same_bits(const GridDoubles& a, const GridDoubles& b, int n, std::string& where) {
    for (int i = 1; i <= n; ++i) {
        if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0) {
            where = "element " + std::to_string(i);
            return false;
        }
    }
    return true;
}

TEST(SimdPath, ScalarFirst_andTheWidestInUseUnlessForced) {
    // The list starts with the scalar path and ends with the one chosen by default.
    const auto paths = available_simd_paths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), SimdPath::scalar);
#if defined(__x86_64__)
    EXPECT_GE(paths.size(), 2u) << "SSE2 is every x86-64 processor's";
#endif
    // The environment variable forces a path, so the default can be judged only without it. The
    // check also relies on other tests having put the path back.
    if (!std::getenv("ONDULOR_SIMD")) {
        EXPECT_EQ(simd_path(), paths.back());
    }
}

TEST(SimdPath, APathTheMachineLacks_isRefusedAndChangesNothing) {
    PathScope scope;
    const SimdPath before = simd_path();
    // The x86 paths and neon belong to different processors, so at least one of the four is
    // missing on any machine and gets tried.
    for (const SimdPath path : {SimdPath::sse2, SimdPath::avx2, SimdPath::avx512, SimdPath::neon}) {
        bool listed = false;
        for (const SimdPath p : available_simd_paths()) listed = listed || p == path;
        if (listed) continue;
        EXPECT_FALSE(use_simd_path(path)) << simd_path_name(path);
        EXPECT_EQ(simd_path(), before);
    }
}

TEST(SimdPath, EveryPathGivesTheScalarBits_transformsAndSubSteps) {
    PathScope scope;
    for (const SimdPath path : available_simd_paths()) {
        for (const Grid g : grids) {
            for (const unsigned seed : {1u, 2u, 3u}) {
                RunArrays scalar = random_run(seed);
                RunArrays vector = scalar;
                // The reference needs the scalar path switched on again, because the previous
                // round may have left another in use.
                ASSERT_TRUE(use_simd_path(SimdPath::scalar));
                fft(scalar.re, scalar.im, g.m, g.n, 1.0);
                // The tables are transformed as well, which tries the inverse direction; the
                // sub-steps then work with the transformed tables.
                fft(scalar.kin_cos, scalar.kin_sin, g.m, g.n, -1.0);
                run_substeps(scalar, g);
                ASSERT_TRUE(use_simd_path(path));
                fft(vector.re, vector.im, g.m, g.n, 1.0);
                fft(vector.kin_cos, vector.kin_sin, g.m, g.n, -1.0);
                run_substeps(vector, g);
                std::string where;
                const std::string what = std::string(simd_path_name(path)) + " N=" + std::to_string(g.n) +
                                         " seed " + std::to_string(seed) + ": ";
                EXPECT_TRUE(same_bits(scalar.re, vector.re, max_points, where)) << what << "re " << where;
                EXPECT_TRUE(same_bits(scalar.im, vector.im, max_points, where)) << what << "im " << where;
                EXPECT_TRUE(same_bits(scalar.kin_cos, vector.kin_cos, max_points, where)) << what << where;
                EXPECT_TRUE(same_bits(scalar.kin_sin, vector.kin_sin, max_points, where)) << what << where;
            }
        }
    }
}

// The fine grid's exact transform takes the same paths, at every size up to
// its 4096 points (and below what the paths take, 16).
TEST(SimdPath, EveryPathGivesTheScalarBits_fineTransformEverySize) {
    PathScope scope;
    auto plan = std::make_unique<FineFftPlan>();
    auto scalar = std::make_unique<std::array<FineSamples, 2>>();
    auto vector = std::make_unique<std::array<FineSamples, 2>>();
    for (std::size_t n = 16; n <= fine_fft_max_points; n *= 2) {
        make_fine_fft_plan(*plan, n);
        std::mt19937 engine(static_cast<unsigned>(n));
        std::uniform_real_distribution<double> value(-1.0, 1.0);
        for (std::size_t i = 0; i < n; ++i) {
            (*scalar)[0][i] = value(engine);
            (*scalar)[1][i] = value(engine);
        }
        (*scalar)[0][1] = -0.0;
        for (const SimdPath path : available_simd_paths()) {
            *vector = *scalar;
            auto reference = std::make_unique<std::array<FineSamples, 2>>(*scalar);
            ASSERT_TRUE(use_simd_path(SimdPath::scalar));
            fine_fft_forward(*plan, (*reference)[0], (*reference)[1]);
            // The two parts are handed over swapped. That turns the inverse into another forward
            // transform divided by n, so apart from rounding sample j of the input ends up at (n −
            // j) mod n instead of returning to its place.
            fine_fft_inverse(*plan, (*reference)[1], (*reference)[0]);
            ASSERT_TRUE(use_simd_path(path));
            fine_fft_forward(*plan, (*vector)[0], (*vector)[1]);
            fine_fft_inverse(*plan, (*vector)[1], (*vector)[0]);
            for (std::size_t i = 0; i < n; ++i) {
                ASSERT_EQ(std::memcmp(&(*vector)[0][i], &(*reference)[0][i], sizeof(double)), 0)
                    << simd_path_name(path) << " n=" << n << " re[" << i << "]";
                ASSERT_EQ(std::memcmp(&(*vector)[1][i], &(*reference)[1][i], sizeof(double)), 0)
                    << simd_path_name(path) << " n=" << n << " im[" << i << "]";
            }
        }
    }
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; }

// The transforms without the bit-reversal pass are the ordered ones, permuted:
// on every path, at every size (the smallest ones on the scalar path only).
TEST(SimdPath, UnorderedTransformsGiveTheOrderedBits_permuted) {
    PathScope scope;
    auto plan = std::make_unique<FineFftPlan>();
    auto input = std::make_unique<std::array<FineSamples, 2>>();
    auto ordered = std::make_unique<std::array<FineSamples, 2>>();
    auto unordered = std::make_unique<std::array<FineSamples, 2>>();
    for (std::size_t n = 2; n <= fine_fft_max_points; n *= 2) {
        make_fine_fft_plan(*plan, n);
        std::mt19937 engine(static_cast<unsigned>(n) + 7u);
        std::uniform_real_distribution<double> value(-1.0, 1.0);
        for (std::size_t i = 0; i < n; ++i) {
            (*input)[0][i] = value(engine);
            (*input)[1][i] = value(engine);
        }
        (*input)[1][n - 1] = -0.0;
        for (const SimdPath path : available_simd_paths()) {
            ASSERT_TRUE(use_simd_path(SimdPath::scalar));
            *ordered = *input;
            fine_fft_forward(*plan, (*ordered)[0], (*ordered)[1]);
            ASSERT_TRUE(use_simd_path(path));
            *unordered = *input;
            fine_fft_forward_to_reversed(*plan, (*unordered)[0], (*unordered)[1]);
            for (std::size_t i = 0; i < n; ++i) {
                // Position i of the permuted output holds frequency reversed[i], the bits of i
                // read in reverse: for n = 8 position 1 (001) holds output 4 (100).
                const std::size_t q = plan->reversed[i];
                ASSERT_TRUE(same_bits((*unordered)[0][i], (*ordered)[0][q]) &&
                            same_bits((*unordered)[1][i], (*ordered)[1][q]))
                    << simd_path_name(path) << " n=" << n << " forward output " << q;
            }
            // Back from the permuted outputs to the ordered inverse's samples.
            fine_fft_inverse_from_reversed(*plan, (*unordered)[0], (*unordered)[1]);
            ASSERT_TRUE(use_simd_path(SimdPath::scalar));
            fine_fft_inverse(*plan, (*ordered)[0], (*ordered)[1]);
            for (std::size_t i = 0; i < n; ++i) {
                ASSERT_TRUE(same_bits((*unordered)[0][i], (*ordered)[0][i]) &&
                            same_bits((*unordered)[1][i], (*ordered)[1][i]))
                    << simd_path_name(path) << " n=" << n << " inverse sample " << i;
            }
        }
    }
}

// A fine frame as written plainly: each step of potential and absorber one
// sample after another (a half step, whole steps between the kinetic steps,
// a half step), the kinetic step between the ordered transforms.
void plain_fine_frame(FineGrid& g) {
    // Samples below the middle book their loss to the left absorber, the others to the right.
    const std::size_t middle = g.n / 2;
    const auto potential_step = [&](const FinePotentialStep& step) {
        for (std::size_t j = 0; j < g.n; ++j) {
            const double c = step.cos[j];
            const double s = -step.minus_sin[j];
            const double re = c * g.re[j] - s * g.im[j];
            const double im = s * g.re[j] + c * g.im[j];
            const double d = step.damp[j];
            g.re[j] = re * d;
            g.im[j] = im * d;
            // The loss is taken from the values before damping: a factor of 0.9 books 1 − 0.81 =
            // 0.19 of the sample's density. Undamped samples add nothing, and the sums run in
            // sample order, which settles their last bits.
            if (d < 1.0) (j < middle ? g.absorbed_left : g.absorbed_right) += (re * re + im * im) * (1.0 - d * d);
        }
    };
    // With 8 sub-steps this makes a half step, eight kinetic steps with seven whole steps between
    // them, and a closing half step.
    potential_step(g.half_step);
    for (int k = 0; k < g.substeps; ++k) {
        fine_fft_forward(g.plan, g.re, g.im);
        for (std::size_t q = 0; q < g.n; ++q) {
            // Factors are stored in the order of the unsorted transform, so after an ordered
            // transform they have to be looked up through reversed; bit reversal is its own
            // inverse, so the same table serves either way.
            const std::size_t i = g.plan.reversed[q];  // where output q's factor is kept
            const double c = g.kin_cos[i];
            const double s = -g.kin_minus_sin[i];
            const double re = g.re[q] * c - g.im[q] * s;
            const double im = g.re[q] * s + g.im[q] * c;
            g.re[q] = re;
            g.im[q] = im;
        }
        fine_fft_inverse(g.plan, g.re, g.im);
        potential_step(k + 1 < g.substeps ? g.whole_step : g.half_step);
    }
}

// Every path's fine frames, absorbers and their counts included, are the
// plain frame's bits: on a grid whose absorbers hold a part of the packet,
// with the right one moved inside so the two sides differ in length.
TEST(SimdPath, EveryPathGivesThePlainFineFrame) {
    PathScope scope;
    for (const std::size_t n : {std::size_t{1024}, std::size_t{8192}}) {
        auto start = std::make_unique<FineGrid>();
        lay_out_fine_grid(*start, 30.0, 256, fine_display_stride(256, n), n, 0.0, -3.0);
        set_fine_potential(*start, FinePotential{FineShape::rectangle, 0.0, 14.5, 15.5, 40.0});
        set_fine_packet(*start, 1.0, 2.3, 22.0, 2.0, 1.0, false);
        set_fine_clock(*start, 0.025 * 1.7326994060244618e-7, 8);
        // Both absorbers must exist, otherwise the comparison would miss the damped stretch at one
        // end: the damped samples are those before undamped_begin and those from undamped_end on.
        ASSERT_GT(start->undamped_begin, 0u);
        ASSERT_LT(start->undamped_end, n);
        ASSERT_TRUE(use_simd_path(SimdPath::scalar));
        auto plain = std::make_unique<FineGrid>(*start);
        for (int f = 0; f < 30; ++f) plain_fine_frame(*plain);
        // Makes sure the frames did reach the right absorber, so that its count has something to
        // compare.
        ASSERT_GT(plain->absorbed_right, 0.0);
        for (const SimdPath path : available_simd_paths()) {
            ASSERT_TRUE(use_simd_path(path));
            auto run = std::make_unique<FineGrid>(*start);
            for (int f = 0; f < 30; ++f) advance_fine_frame(*run);
            EXPECT_TRUE(same_bits(run->absorbed_left, plain->absorbed_left) &&
                        same_bits(run->absorbed_right, plain->absorbed_right))
                << simd_path_name(path) << " n=" << n;
            for (std::size_t j = 0; j < n; ++j) {
                ASSERT_TRUE(same_bits(run->re[j], plain->re[j]) && same_bits(run->im[j], plain->im[j]))
                    << simd_path_name(path) << " n=" << n << " sample " << j;
            }
        }
    }
}

// The measurements as written plainly: the ordered transform, each sum
// over the samples or the outputs in order, every wave number and energy
// worked out where it is used.
PacketMeasurements plain_measurement(FineFftPlan& plan, const MeasuredSamples& m, const FineSamples& re,
                                     const FineSamples& im, const FineSamples& v_ev) {
    const std::size_t n = m.n;
    double norm = 0.0, x1 = 0.0, x2 = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
        const double x = m.x_first + static_cast<double>(j) * m.h;
        const double r = re[j] * re[j] + im[j] * im[j];
        norm += r;
        x1 += r * x;
        // Evaluated as (r·x)·x; written r·(x·x) it could round differently and fail the
        // comparison.
        x2 += r * x * x;
    }
    // Without a packet the quotients below would divide by zero, so only the number of points is
    // filled in and the rest keeps its defaults.
    if (norm <= 0.0) return PacketMeasurements{static_cast<int>(n)};
    // Rounding can push the mean square just below the squared mean; clamping at zero keeps the
    // root from becoming NaN.
    const auto spread = [](double mean, double square) { return std::sqrt(std::max(0.0, square - mean * mean)); };
    auto w = std::make_unique<std::array<FineSamples, 2>>();
    (*w)[0] = re;
    (*w)[1] = im;
    fine_fft_forward(plan, (*w)[0], (*w)[1]);
    double weight = 0.0, k1 = 0.0, k2 = 0.0, kinetic = 0.0;
    for (std::size_t q = 0; q < n; ++q) {
        const double f = static_cast<double>(fine_frequency(q, n));
        // The minus sign matches packets written as e^{−i·k·x}, whose positive k shows up at
        // negative f.
        const double k = -f * (2.0 * std::numbers::pi / (static_cast<double>(n) * m.h));
        // The energy uses m.kinetic_step while k uses 2π/(n·h), because the two may differ for
        // samples with their own scale.
        const double e = m.energy_unit * ((f * m.kinetic_step) * (f * m.kinetic_step));
        const double r = (*w)[0][q] * (*w)[0][q] + (*w)[1][q] * (*w)[1][q];
        weight += r;
        k1 += r * k;
        k2 += r * k * k;
        kinetic += r * e;
        (*w)[0][q] *= e;
        (*w)[1][q] *= e;
    }
    fine_fft_inverse(plan, (*w)[0], (*w)[1]);
    double potential = 0.0, h2 = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
        potential += (re[j] * re[j] + im[j] * im[j]) * v_ev[j];
        const double hr = (*w)[0][j] + v_ev[j] * re[j];
        const double hi = (*w)[1][j] + v_ev[j] * im[j];
        h2 += hr * hr + hi * hi;
    }
    PacketMeasurements out{static_cast<int>(n)};
    out.delta_x = spread(x1 / norm, x2 / norm);
    out.mean_p = k1 / weight;
    out.delta_p = spread(k1 / weight, k2 / weight);
    // Each sum is divided by the total of its own space: the forward transform is not scaled, so
    // weight is n times norm, apart from rounding.
    out.energy_mean = kinetic / weight + potential / norm;
    out.energy_spread = spread(out.energy_mean, h2 / norm);
    return out;
}

// Gives the name of the first field whose bits differ, or an empty string when all agree, so that
// a failed comparison prints the field.
std::string differing_measurement(const PacketMeasurements& a, const PacketMeasurements& b) {
    if (a.grid_points != b.grid_points) return "grid_points";
    const std::pair<const char*, double PacketMeasurements::*> fields[] = {
        {"mean_p", &PacketMeasurements::mean_p},
        {"delta_x", &PacketMeasurements::delta_x},
        {"delta_p", &PacketMeasurements::delta_p},
        {"energy_mean", &PacketMeasurements::energy_mean},
        {"energy_spread", &PacketMeasurements::energy_spread}};
    for (const auto& [name, field] : fields)
        if (!same_bits(a.*field, b.*field)) return name;
    return "";
}

// The grid's own measurements on every path are the plain ones' bits: right
// after set-up, and after frames that left part of the packet in the
// absorbers, at the smallest and the largest grid.
TEST(SimdPath, EveryPathGivesThePlainMeasurements_fineGrid) {
    PathScope scope;
    struct Case {
        std::size_t n;
        int frames;
    };
    for (const Case c : {Case{1024, 0}, Case{1024, 30}, Case{8192, 0}, Case{8192, 30}}) {
        auto grid = std::make_unique<FineGrid>();
        lay_out_fine_grid(*grid, 30.0, 256, fine_display_stride(256, c.n), c.n, 0.0, -3.0);
        set_fine_potential(*grid, FinePotential{FineShape::rectangle, 0.0, 14.5, 15.5, 40.0});
        set_fine_packet(*grid, 1.0, 2.3, 22.0, 2.0, 1.0, false);
        set_fine_clock(*grid, 0.025 * 1.7326994060244618e-7, 8);
        for (int f = 0; f < c.frames; ++f) advance_fine_frame(*grid);
        ASSERT_TRUE(c.frames == 0 || grid->absorbed_right > 0.0);
        const MeasuredSamples m{c.n, grid->x_first, grid->h, fine_energy_unit,
                                2.0 * std::numbers::pi / (static_cast<double>(c.n) * grid->h)};
        ASSERT_TRUE(use_simd_path(SimdPath::scalar));
        const PacketMeasurements plain = plain_measurement(grid->plan, m, grid->re, grid->im, grid->v_ev);
        ASSERT_GT(plain.energy_spread, 0.0);
        // The same grid is measured on one path after another, so a measurement that changed the
        // wave function would show on the next path.
        for (const SimdPath path : available_simd_paths()) {
            ASSERT_TRUE(use_simd_path(path));
            PacketMeasurements measured;
            measure_fine_grid(*grid, measured);
            EXPECT_EQ(differing_measurement(measured, plain), "")
                << simd_path_name(path) << " n=" << c.n << " after " << c.frames << " frames";
        }
    }
}

// Other samples measured on the same storage: the described grid's 256
// points with its own energy unit and kinetic step, a random state over a
// random potential, and no packet at all.
TEST(SimdPath, EveryPathGivesThePlainMeasurements_otherSamples) {
    PathScope scope;
    auto grid = std::make_unique<FineGrid>();
    // The kinetic step 6.28/30 ≈ 0.20933 is not 2π/(n·h) ≈ 0.20862 here, so a measurement that
    // took one for the other would fail.
    const MeasuredSamples m{256, 0.0, 30.0 / 255.0, 3.786, static_cast<double>(6.28f) / 30.0};
    make_fine_fft_plan(grid->plan, m.n);
    // Takes the transform plan, so that one has to be made first.
    make_measurement_plan(grid->measurement, grid->plan, m);
    std::mt19937 engine(11u);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (std::size_t j = 0; j < m.n; ++j) {
        grid->re[j] = value(engine);
        grid->im[j] = value(engine);
        grid->v_ev[j] = 20.0 * value(engine);
    }
    for (const bool empty : {false, true}) {
        // The empty case comes second, as it overwrites the random state; the potential stays.
        if (empty) std::fill_n(grid->re.begin(), m.n, 0.0), std::fill_n(grid->im.begin(), m.n, 0.0);
        ASSERT_TRUE(use_simd_path(SimdPath::scalar));
        const PacketMeasurements plain = plain_measurement(grid->plan, m, grid->re, grid->im, grid->v_ev);
        for (const SimdPath path : available_simd_paths()) {
            ASSERT_TRUE(use_simd_path(path));
            // Starts with made-up values, so a field left unwritten shows up. In the empty case
            // the point count must become 256 and the other fields their defaults.
            PacketMeasurements measured{7, 1.0, 1.0, 1.0, 1.0, 1.0};
            measure_packet(grid->plan, grid->measurement, grid->re, grid->im, grid->v_ev, grid->work_re, grid->work_im,
                           measured);
            EXPECT_EQ(differing_measurement(measured, plain), "")
                << simd_path_name(path) << (empty ? " without a packet" : " random state");
        }
    }
}

}  // namespace
}  // namespace ondulor
