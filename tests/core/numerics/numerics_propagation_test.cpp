/*
 * Checks split-operator propagation: a kinetic step that turns the phase of each frequency between
 * a forward and an inverse transform, and a potential step that turns the phase of each sample and
 * may damp it. Packet holds one wave function with its tables and absorber, set up by
 * make_initial_state, and copies of it serve as references. The tests compare bits, the norm, or
 * centre and variance with analytic laws. Because the grid's wave numbers use 6.28/L, those laws
 * are corrected by kappa.
 */
#include "numerics/propagation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <random>

#include "numerics/units.h"
#include "numerics/fft.h"
#include "numerics/initial_state.h"

namespace ondulor {
namespace {

constexpr double step_rounding = 1e-14;      // a few sub-steps' rounding, relative
// Σ|ψ|² drifts by about 1.5e-15 per sub-step (the twiddles' moduli are 1 only
// to rounding); this bounds a hundred sub-steps, relative.
constexpr double norm_rounding = 5e-13;
constexpr double spreading_tolerance = 1e-3;  // the analytic spreading law
constexpr double tau = 0.025f;               // the usual sub-step, a single-precision literal

// n is 2 to the power m; the transform takes both, so they must agree.
struct Grid {
    std::int16_t m;
    std::int16_t n;
};
constexpr Grid grids[] = {{6, 64}, {7, 128}, {8, 256}};

// The grid's wave-number scale: the modes use 6.28/L while the transform's
// period is N·L/(N − 1).
double kappa(std::int16_t n) { return 6.28 * n / (2 * std::numbers::pi * (n - 1)); }

// Holds its arrays by value, so a copy is an independent twin in the same state.
struct Packet {
    WaveFunction psi;
    KineticPhaseTable kinetic;
    PotentialPhaseTable potential;
    AbsorberMask absorber;
    GridDoubles grid_x;
    std::int16_t m = 7;
    std::int16_t n = 128;

    // A Gaussian exp(−(x − x0)²/(2w²))·e^{−i·k0·x} on a grid of length l.
    Packet(Grid g, double l, double x0, double w, double k0) : m(g.m), n(g.n) {
        make_initial_state(1.0, n, tau, l, psi.im, psi.re, kinetic.kin_cos, kinetic.kin_sin, k0, grid_x, x0, w,
                           1.0, ProcessKind::free_movement);
        // With pot_sin left at zero this is a phase of zero everywhere, so until a test fills the
        // tables a potential step without the absorber changes nothing.
        for (int i = 1; i <= n; ++i) potential.pot_cos[i] = 1.0;
    }
    void kinetic_steps(int count) {
        for (int s = 0; s < count; ++s) kinetic_step(psi.im, psi.re, n, m, kinetic.kin_cos, kinetic.kin_sin);
    }
    // Kinetic first, then potential and absorber, so damping is the last thing done to a sample;
    // the absorber test relies on that order.
    void sub_step() {
        kinetic_step(psi.im, psi.re, n, m, kinetic.kin_cos, kinetic.kin_sin);
        potential_step(psi.im, psi.re, potential.pot_cos, potential.pot_sin, n, absorber.absorb_on, absorber.mask,
                       absorber.absorb_start);
    }
    double norm() const {
        double sum = 0.0;
        for (int i = 1; i <= n; ++i) sum += psi.re[i] * psi.re[i] + psi.im[i] * psi.im[i];
        return sum;
    }
    double centre() const {
        double sum = 0.0;
        for (int i = 1; i <= n; ++i) sum += grid_x[i] * (psi.re[i] * psi.re[i] + psi.im[i] * psi.im[i]);
        return sum / norm();
    }
    double variance() const {
        const double c = centre();
        double sum = 0.0;
        for (int i = 1; i <= n; ++i) {
            sum += (grid_x[i] - c) * (grid_x[i] - c) * (psi.re[i] * psi.re[i] + psi.im[i] * psi.im[i]);
        }
        return sum / norm();
    }
};

TEST(KineticStep, ConstantFunctionIsUnchanged) {
    for (const Grid& g : grids) {
        Packet run(g, 30.0, 15.0, 1.0, 0.0);
        // A constant consists of frequency 0 alone, whose phase is zero, so even after three steps
        // only rounding may show.
        for (int i = 1; i <= g.n; ++i) {
            run.psi.re[i] = 0.7;
            run.psi.im[i] = -0.2;
        }
        run.kinetic_steps(3);
        for (int i = 1; i <= g.n; ++i) {
            ASSERT_NEAR(run.psi.re[i], 0.7, step_rounding) << "i=" << i << " N=" << g.n;
            ASSERT_NEAR(run.psi.im[i], -0.2, step_rounding) << "i=" << i << " N=" << g.n;
        }
    }
}

TEST(KineticStep, EachFrequencyPairGetsItsOwnPhase_N64) {
    // A single mode of the transform must come back as the same mode times
    // e^{iφ_j}, where element k carries frequency k − 1 up to 33 and k − 65
    // above: elements 64 … 34 mirror j = 2 … 32; 1 and 33 stand alone.
    constexpr Grid g{6, 64};
    KineticPhaseTable table;
    // Each j gets a phase of its own, 0.1·j, so a factor taken from a wrong table entry shows up
    // in the result.
    for (int j = 1; j <= g.n / 2 + 1; ++j) {
        table.kin_cos[j] = std::cos(0.1 * j);
        table.kin_sin[j] = std::sin(0.1 * j);
    }
    struct Case {
        int element, j;
    };
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{32, 32}, Case{33, 33}, Case{34, 32}, Case{63, 3}, Case{64, 2}}) {
        WaveFunction psi;
        psi.re[c.element] = 1.0;
        // The inverse transform of a single element makes the pure mode; the kinetic step and a
        // forward transform must then return that element alone. Element 34 takes j = 32 and comes
        // back as (cos 3.2, sin 3.2).
        fft(psi.re, psi.im, g.m, g.n, -1.0);
        kinetic_step(psi.im, psi.re, g.n, g.m, table.kin_cos, table.kin_sin);
        fft(psi.re, psi.im, g.m, g.n, 1.0);
        for (int k = 1; k <= g.n; ++k) {
            const double want_re = k == c.element ? std::cos(0.1 * c.j) : 0.0;
            const double want_im = k == c.element ? std::sin(0.1 * c.j) : 0.0;
            ASSERT_NEAR(psi.re[k], want_re, step_rounding) << "element " << c.element << " k=" << k;
            ASSERT_NEAR(psi.im[k], want_im, step_rounding) << "element " << c.element << " k=" << k;
        }
    }
}

TEST(KineticStep, GivesTheBitsOfTheLoopOverFrequencyPairs) {
    // The step as derived: forward, then j = 1 … N/2 + 1 turning element j
    // and its partner N − j + 2, then inverse.
    for (const Grid& g : grids) {
        Packet fast(g, 30.0, 9.0, 1.2, 1.4);
        Packet direct = fast;
        fast.kinetic_steps(1);
        fft(direct.psi.re, direct.psi.im, g.m, g.n, 1.0);
        for (int j = 1; j <= g.n / 2 + 1; ++j) {
            // Frequencies 0 and N/2 have no partner. For N = 64 the formula N − j + 2 would give
            // 65 for j = 1, beyond the grid, and 33 for j = 33, turning that element twice. Index
            // 0 is free to mean none, since elements count from 1.
            const bool paired = j != 1 && j != g.n / 2 + 1;
            for (const int k : {j, paired ? g.n - j + 2 : 0}) {
                if (k == 0) continue;
                const double r = direct.psi.re[k];
                const double i = direct.psi.im[k];
                direct.psi.re[k] = r * direct.kinetic.kin_cos[j] - i * direct.kinetic.kin_sin[j];
                direct.psi.im[k] = r * direct.kinetic.kin_sin[j] + i * direct.kinetic.kin_cos[j];
            }
        }
        fft(direct.psi.re, direct.psi.im, g.m, g.n, -1.0);
        for (int i = 1; i <= g.n; ++i) {
            ASSERT_EQ(std::memcmp(&fast.psi.re[i], &direct.psi.re[i], sizeof(double)), 0) << "re " << i << " N=" << g.n;
            ASSERT_EQ(std::memcmp(&fast.psi.im[i], &direct.psi.im[i], sizeof(double)), 0) << "im " << i << " N=" << g.n;
        }
    }
}

TEST(PotentialStep, FlatTablesWithoutAbsorberChangeNothing) {
    Packet run({7, 128}, 30.0, 12.0, 1.5, 1.2);
    const WaveFunction before = run.psi;
    for (int i = 1; i <= run.n; ++i) run.absorber.mask[i] = 0.5;  // ignored while absorb_on is 0
    run.absorber.absorb_start = 1;
    potential_step(run.psi.im, run.psi.re, run.potential.pot_cos, run.potential.pot_sin, run.n, 0,
                   run.absorber.mask, run.absorber.absorb_start);
    for (int i = 1; i <= run.n; ++i) {
        ASSERT_EQ(run.psi.re[i], before.re[i]) << i;
        ASSERT_EQ(run.psi.im[i], before.im[i]) << i;
    }
}

// Random potential phases: every sub-step is unitary without the absorber.
void random_potential(Packet& run, unsigned seed) {
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> v(-2.0, 2.0);
    for (int i = 1; i <= run.n; ++i) {
        // At most 0.05 in size; cosine and sine come from one angle, so the factor has modulus 1
        // to rounding.
        const double phase = -v(engine) * tau;
        run.potential.pot_cos[i] = std::cos(phase);
        run.potential.pot_sin[i] = std::sin(phase);
    }
}

TEST(SubStep, KeepsTheNormWithoutTheAbsorber) {
    for (const Grid& g : grids) {
        Packet run(g, 30.0, 12.0, 1.5, 1.2);
        random_potential(run, 3u);
        const double before = run.norm();
        for (int s = 0; s < 100; ++s) run.sub_step();
        EXPECT_NEAR(run.norm(), before, norm_rounding * before) << g.n;
    }
}

TEST(SubStep, AbsorberOnlyLowersTheNorm_andOnlyFromItsStart) {
    for (const Grid& g : grids) {
        Packet damped(g, 30.0, 20.0, 1.5, -1.0);
        random_potential(damped, 4u);
        // Copied before the absorber is switched on, so free still holds the same state and phases
        // without damping.
        Packet free = damped;
        damped.absorber.absorb_on = 1;
        damped.absorber.absorb_start = static_cast<std::int16_t>(g.n * 3 / 4);
        // The zeros below absorb_start would wipe out those samples if they were applied, so a
        // wrong start is plain to see. For N = 64 the damping begins at element 48.
        for (int i = 1; i <= g.n; ++i) damped.absorber.mask[i] = i < damped.absorber.absorb_start ? 0.0 : 0.9;
        double last = damped.norm();
        for (int s = 0; s < 20; ++s) {
            damped.sub_step();
            // Strictly lower at each step requires part of the packet to lie in the damped region:
            // its centre at 20 is about 2.5 below the start of that region, with a width of 1.5.
            EXPECT_LT(damped.norm(), last) << "N=" << g.n << " step " << s;
            last = damped.norm();
        }
        // One potential step on equal functions: below absorb_start the mask
        // (0 there) must not have been applied.
        Packet a = free;
        Packet b = free;
        b.absorber = damped.absorber;
        a.sub_step();
        b.sub_step();
        for (int i = 1; i < b.absorber.absorb_start; ++i) ASSERT_EQ(a.psi.re[i], b.psi.re[i]) << i;
        // Exact equality, since both runs hold the same value before the last multiplication by
        // 0.9.
        for (int i = b.absorber.absorb_start; i <= g.n; ++i) ASSERT_EQ(b.psi.re[i], a.psi.re[i] * 0.9) << i;
    }
}

TEST(SubStep, AbsorberStartingBeyondTheGridDampsNothing) {
    Packet run({6, 64}, 30.0, 15.0, 1.5, 1.0);
    const Packet reference = run;
    run.absorber.absorb_on = 1;
    // One past the last element, so no sample is in reach although absorb_on is 1 and the mask is
    // 0.5 throughout.
    run.absorber.absorb_start = 65;
    for (int i = 1; i <= run.n; ++i) run.absorber.mask[i] = 0.5;
    potential_step(run.psi.im, run.psi.re, run.potential.pot_cos, run.potential.pot_sin, run.n, 1, run.absorber.mask,
                   run.absorber.absorb_start);
    for (int i = 1; i <= run.n; ++i) ASSERT_EQ(run.psi.re[i], reference.psi.re[i]) << i;
}

TEST(KineticStep, PacketMovesTowardLargerX_3_30AngstromIn40Steps) {
    // 2·k0·τ·40 = 3.25 Å; the grid's κ² = 1.0138 makes it 3.30.
    Packet run({7, 128}, 30.0, 7.0, 1.0, std::sqrt(10.0 / energy_unit));
    const double start = run.centre();
    run.kinetic_steps(40);
    EXPECT_NEAR(run.centre() - start, 3.30, 0.01);
}

TEST(KineticStep, FreeGaussianSpreadsByTheAnalyticLaw) {
    // |ψ|² of exp(−x²/(2w²)) has the variance w²/2, growing by
    // 1 + (2κ²t/w²)² under H = −κ²d²/dx².
    constexpr double w = 1.0;
    for (const Grid& g : grids) {
        Packet run(g, 30.0, 15.0, w, 0.0);
        const double initial = run.variance();
        // Each block continues from the last, so t is 0.25, 0.5, 0.75 and 1. At t = 1 on 64 points
        // the growth is about 2.06 and the variance about 5.25 times the first.
        for (int block = 1; block <= 4; ++block) {
            run.kinetic_steps(10);
            const double t = 10 * block * tau;
            const double growth = 2 * kappa(g.n) * kappa(g.n) * t / (w * w);
            EXPECT_NEAR(run.variance() / initial, 1 + growth * growth, spreading_tolerance * (1 + growth * growth))
                << "N=" << g.n << " t=" << t;
        }
    }
}

TEST(SubStep, LinearPotentialPushesThePacketDownhill) {
    // v = −g·(x − 15): the force +g accelerates the packet toward larger x,
    // x(t) − x(0) = g·t² (velocity 2p, dp/dt = g), times the grid's κ².
    constexpr double g = 0.5;
    Packet run({7, 128}, 30.0, 15.0, 1.5, 0.0);
    for (int i = 1; i <= run.n; ++i) {
        const double v = -g * (run.grid_x[i] - 15.0);
        run.potential.pot_cos[i] = std::cos(-v * tau);
        run.potential.pot_sin[i] = std::sin(-v * tau);
    }
    const double start = run.centre();
    for (int s = 0; s < 40; ++s) run.sub_step();
    const double t = 40 * tau;
    // Each sub-step moves before it pushes, so 40 steps give 40·39 instead of 40·40 parts of g·τ²,
    // 2.5 % less than the law; the tolerance of 5 % covers that.
    EXPECT_NEAR(run.centre() - start, g * t * t * kappa(run.n) * kappa(run.n), 0.05 * g * t * t);
}

}  // namespace
}  // namespace ondulor
