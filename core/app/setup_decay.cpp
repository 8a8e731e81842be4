#include <algorithm>
#include <cmath>

#include "app/observables.h"
#include "app/setup_blocks.h"
#include "app/setup_common.h"

namespace ondulor {

namespace {
// Beyond the wall the potential falls off with this decay length (Å).
constexpr double tail_length = 1.0 / 3.0;
// With a zero energy the turning point is taken where the tail reaches this.
constexpr double least_energy = 1e-5f;
constexpr double zero_energy = 1e-20f;
constexpr double shown_potential_floor = 1e-30f;
constexpr double amplitude_headroom = 1.5f;
constexpr double potential_headroom = 1.65f;
// π as the numerics take it.
constexpr double pi = 3.14f;

struct AbsorberShape {
    double beta;  // the mask falls to e^{−β} at the last point
    std::int16_t start;
};

// A finer grid absorbs more gently, over a longer end of the grid.
AbsorberShape absorber_shape(std::int16_t n) {
    switch (n) {
        case 64: return {0.1f, 52};
        case 128: return {0.08f, static_cast<std::int16_t>(n / 2 + n / 4)};
        default: return {0.03f, static_cast<std::int16_t>(n / 2 + n / 8)};
    }
}

void make_absorber(AbsorberMask& absorber, std::int16_t n) {
    const AbsorberShape shape = absorber_shape(n);
    absorber.absorb_on = 1;
    absorber.absorb_start = shape.start;
    for (std::int16_t i = shape.start; i <= n; ++i) {
        const double phase = (pi / 2) * static_cast<double>(i - n) / static_cast<double>(shape.start - n);
        absorber.mask[static_cast<std::size_t>(i)] = std::exp(-shape.beta * std::cos(phase));
    }
}
// The views see only the part from D/6 to 2L/3 of the grid: its points are
// moved to the front of the display arrays and become the shown points.
void show_window(DecaySetup& well, SimulationGrid& grid, FieldArrays& f, double d) {
    const GridDoubles& x = f.grid_x;
    const std::int16_t n = grid.n_points;
    const double l = grid.extent;
    std::int16_t last_left = 1;
    for (std::int16_t i = 1; i <= n; ++i)
        if (x[static_cast<std::size_t>(i)] <= d / 6) last_left = i;
    well.window_first = static_cast<std::int16_t>(last_left + 1);
    well.window_last = n;
    for (std::int16_t i = n; i >= 1; --i)
        if (x[static_cast<std::size_t>(i)] > 2 * l / 3) well.window_last = i;
    grid.shown_points = static_cast<std::int16_t>(well.window_last - well.window_first + 1);
    for (std::int16_t j = 1; j <= grid.shown_points; ++j) {
        const auto to = static_cast<std::size_t>(j);
        const auto from = static_cast<std::size_t>(well.window_first + j - 1);
        f.potential_ev[to] = f.potential_ev[from];
        f.density[to] = f.density[from];
        f.plot_x[to] = static_cast<float>(x[from]);
    }
}

}  // namespace

void set_up_bound_state_decay(ProgramState& state) {
    RunState& run = state.run;
    DecaySetup& well = state.decay;
    SimulationGrid& grid = state.grid;
    FieldArrays& f = state.fields;
    const GridDoubles& x = f.grid_x;
    const ProcessParameters& p = state.parameters;
    const double vh = p.param[2];
    start_set_up(state, 4, 3);
    const double e = run.energy;
    const std::int16_t n = grid.n_points;

    // With this D the harmonic well 0.5·(x − D/3)² reaches Vh at D/6 from
    // its centre.
    well.length_scale = 6 * std::sqrt(2 * vh / energy_unit);
    const double d = well.length_scale;
    state.hints.energy_level = static_cast<float>(e);
    // dx is the same 63rd of D on every grid; L is N steps of it, so the
    // spacing of grid_x, L/(N − 1), is slightly larger than dx.
    grid.step = d / 63;
    const double dx = grid.step;
    grid.extent = n * dx;

    run.amplitude = std::sqrt(1.5 * vh - e) / amplitude_headroom;
    run.start_x = d / 3;
    run.envelope_power = 1.0;
    build_packet(state);
    well.norm0 = 0.0;
    for (std::int16_t i = 1; i <= n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        well.norm0 += f.psi.re[at] * f.psi.re[at] + f.psi.im[at] * f.psi.im[at];
    }
    show_packet(f, grid);

    // A harmonic well about the start point, cut at the wall point m and
    // continued outward by an exponential tail.
    well.wall_index = static_cast<std::int16_t>(std::round((d / 2) / dx));
    const double x_m = x[static_cast<std::size_t>(well.wall_index)];
    well.v_top = 0.5 * (x_m - d / 3) * (x_m - d / 3);
    for (std::int16_t i = 1; i <= n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const double v = i <= well.wall_index ? 0.5 * (x[at] - d / 3) * (x[at] - d / 3)
                                              : well.v_top * std::exp(-(x[at] - x_m) / tail_length);
        set_potential_point(f, grid, at, v);
        if (!(v > shown_potential_floor)) f.potential_ev[at] = 0.0f;
    }

    show_window(well, grid, f, d);

    const auto shown = static_cast<std::size_t>(grid.shown_points);
    state.ranges.y_max = static_cast<float>(potential_headroom * vh);
    state.ranges.y_min = std::min(f.potential_ev[static_cast<std::size_t>(n)], 0.0f);
    state.ranges.x_max = f.plot_x[shown];
    state.ranges.x_min = f.plot_x[1];

    // The well's inside ends at the outer turning point, where the tail has
    // fallen to the packet's energy.
    const double level = e > zero_energy ? e : least_energy;
    const double x_t = x_m - std::log(level / (energy_unit * well.v_top)) / 3;
    well.inner_last = static_cast<std::int16_t>(std::min(std::round(x_t / dx), static_cast<double>(n)));

    state.decay_history.sample_count = 0;
    write_readouts(state.readouts, run, grid, run.width);
    write_readout(state.readouts.readout_extra, 0.0);
    make_absorber(f.absorber, n);
}

}  // namespace ondulor
