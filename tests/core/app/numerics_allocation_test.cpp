// Counts heap allocations around one frame of the numerics, by the counter
// of support/heap_counter.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "app/state.h"
#include "numerics/display_arrays.h"
#include "numerics/fft.h"
#include "numerics/initial_state.h"
#include "numerics/propagation.h"
#include "numerics/spectrum.h"
#include "heap_counter.h"

namespace ondulor {
namespace {

// Sets up a wave, its factors and a classical particle, then reads the heap counter before and
// after one frame's worth of numerics calls and expects no difference. All preparation has to stay
// ahead of the first reading, and a deliberate allocation at the end shows that the counter works.
TEST(Numerics, OneFrameAllocatesNothing) {
    static FieldArrays fields;  // the program's fixed storage
    static ClassicalParticle particle;
    static SpectrumCurve curve;
    constexpr std::int16_t n = 256;
    // Must stay the base-2 logarithm of n: 2^8 = 256.
    constexpr std::int16_t m = 8;
    constexpr double dt = 0.025f;
    make_initial_state(1.0, n, dt, 40.0, fields.psi.im, fields.psi.re, fields.kinetic.kin_cos,
                       fields.kinetic.kin_sin, 1.5, fields.grid_x, 10.0, 1.0, 1.0, ProcessKind::rectangular_potential);
    // The arrays are filled from 1 to n inclusive, so index 0 is left alone.
    for (int i = 1; i <= n; ++i) {
        fields.potential.pot_cos[i] = std::cos(-0.1 * dt);
        fields.potential.pot_sin[i] = std::sin(-0.1 * dt);
        fields.absorber.mask[i] = 0.99;
    }
    fields.absorber.absorb_on = 1;
    fields.absorber.absorb_start = 200;
    RegionBounds regions{100, 150, 2};
    PlotRanges ranges;
    // Called once at time 0.0 ahead of the count, so only the later step at dt is measured.
    classical_barrier_step(particle, 10.0, 1.0, energy_unit, 2.0, dt, 0.0, 20.0, 22.0, n);

    const long before = testing::heap_allocation_count();
    for (int substep = 0; substep < 2; ++substep) {
        kinetic_step(fields.psi.im, fields.psi.re, n, m, fields.kinetic.kin_cos, fields.kinetic.kin_sin);
        potential_step(fields.psi.im, fields.psi.re, fields.potential.pot_cos, fields.potential.pot_sin, n,
                       fields.absorber.absorb_on, fields.absorber.mask, fields.absorber.absorb_start);
    }
    fft(fields.psi.re, fields.psi.im, m, n, 0.5);  // the path that builds its factors per call
    make_display_arrays(fields.plot_x, fields.grid_x, fields.density, fields.psi.im, fields.psi.re, n);
    classical_field_step(particle, 10.0, 1.0, energy_unit, 1.5, dt, dt, n);
    classical_oscillator_step(particle, 2.0, energy_unit, 0.1, 40.0, dt, dt, n);
    classical_barrier_step(particle, 10.0, 1.0, energy_unit, 2.0, dt, dt, 20.0, 22.0, n);
    compute_spectrum(fields.psi.im, fields.psi.re, n, m, 40.0, regions, curve, ranges);
    // Read before any expectation, since the test macros may allocate themselves.
    const long after = testing::heap_allocation_count();

    EXPECT_EQ(after - before, 0);
    // The counter itself must see allocations, or the test proves nothing.
    static void* volatile probe = nullptr;
    const long probe_before = testing::heap_allocation_count();
    // A direct call to operator new, because a compiler may drop an unused new expression; the
    // volatile pointer keeps the result in use.
    probe = ::operator new(16);
    ::operator delete(probe);
    // Exactly 1, although the block has been freed by now: the counter counts allocations, not
    // blocks still held.
    EXPECT_EQ(testing::heap_allocation_count() - probe_before, 1);
}

}  // namespace
}  // namespace ondulor
