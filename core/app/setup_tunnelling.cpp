#include <algorithm>
#include <cmath>

#include "app/setup_blocks.h"
#include "app/setup_common.h"

namespace ondulor {

namespace {
// The level spacing Eq in J (1.6e-19 is a single-precision literal), times
// the program's time unit in s, over ħ in J·s: the well's frequency ω.
constexpr double electron_volt = 1.6e-19f;
constexpr double time_unit_s = 1.7326993570203758e-16;
constexpr double hbar = 1.0545879839723736e-34;
// The barriers fall off outward with this decay length (Å).
constexpr double tail_length = 1.0 / 3.0;
constexpr double least_energy = 1e-5f;
constexpr double zero_energy = 1e-20f;
constexpr double shown_potential_floor = 1e-30f;
constexpr double tail_threshold = 1e-5f;
constexpr double amplitude_divisor = 1.3f;
constexpr double density_headroom = 5.3f;
// The central region: the well from edge to edge when the packet passes over
// the barriers, otherwise bounded by the index of the turning point on the
// left barrier's tail, which starts at x_l.
void find_central_region(RegionBounds& regions, const TunnellingSetup& wells, double x_l, double e, double dx,
                         std::int16_t n) {
    const double vh = wells.barrier_top;
    std::int16_t inner = wells.edge_index;
    if (e < vh) {
        const double level = e > zero_energy ? e : least_energy;
        const double x_t = x_l - std::log(level / vh) / 3;
        inner = static_cast<std::int16_t>(std::round(x_t / dx));
    }
    if (inner > n) {
        regions.region_first = 1;
        regions.region_last = n;
    } else {
        regions.region_first = inner;
        regions.region_last = static_cast<std::int16_t>(2 * wells.centre_index - inner);
    }
}

}  // namespace

void set_up_resonance_tunnelling(ProgramState& state) {
    RunState& run = state.run;
    TunnellingSetup& wells = state.tunnelling;
    SimulationGrid& grid = state.grid;
    RegionBounds& regions = state.regions;
    FieldArrays& f = state.fields;
    const GridDoubles& x = f.grid_x;
    const ProcessParameters& p = state.parameters;
    start_set_up(state, 2, 3);
    wells.barrier_top = p.param[4];
    const double quantum_energy = p.param[5];
    const double e = run.energy;
    const double vh = wells.barrier_top;
    const std::int16_t n = grid.n_points;

    const double omega = (quantum_energy * electron_volt) * time_unit_s / hbar;
    wells.curvature = omega * omega / 2;
    const double c2 = wells.curvature;

    state.hints.energy_level = static_cast<float>(e);
    // The grid step is a 63rd of the length scale set before the dialog.
    grid.step = wells.length_scale / 63;
    const double dx = grid.step;
    // L is N steps of dx, so the spacing of grid_x is slightly larger than dx.
    grid.extent = n * dx;
    run.amplitude = std::sqrt(std::max(vh, e)) / amplitude_divisor;
    run.envelope_power = 1.0;
    search_start_position(state, 0.0, tail_threshold);

    // A parabolic well of depth Vh about the point c, between two barriers
    // whose tails fall off outward; the right half mirrors the left.
    const double half_width = std::sqrt((2 * vh / energy_unit) / c2);
    const auto half_steps = static_cast<std::int16_t>(std::trunc(half_width / dx));
    wells.centre_index = static_cast<std::int16_t>(n / 2 + n / 8);
    wells.edge_index = static_cast<std::int16_t>(wells.centre_index - half_steps);
    const std::int16_t c = wells.centre_index;
    const std::int16_t edge = wells.edge_index;
    const double x_c = x[static_cast<std::size_t>(c)];
    const double x_l = x[static_cast<std::size_t>(edge)];
    for (std::int16_t i = 1; i <= c; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const double v = i <= edge ? (vh / energy_unit) * std::exp(-(x_l - x[at]) / tail_length)
                                   : (x_c - x[at]) * (x_c - x[at]) * c2 / 2;
        // 2c − 1 ≥ N on every grid, so the two halves cover all points.
        const int mirror = 2 * c - i;
        for (const int j : {static_cast<int>(i), mirror}) {
            if (j > n) continue;
            const auto to = static_cast<std::size_t>(j);
            set_potential_point(f, grid, to, v);
            if (v * energy_unit < shown_potential_floor) f.potential_ev[to] = 0.0f;
        }
    }

    find_central_region(regions, wells, x_l, e, dx, n);

    // A packet that would start nearer the left end than the region's half
    // way is moved toward the barrier, mirrored about that half way point.
    const double region_x = x[static_cast<std::size_t>(regions.region_first)];
    if (region_x / 2 > run.start_x) {
        run.start_x = region_x - run.start_x;
        build_packet(state);
        show_packet(f, grid);
    }
    regions.region_first = static_cast<std::int16_t>(regions.region_first + 2);

    plot_whole_grid(state.ranges, grid, f, 0.0, density_headroom * run.amplitude * run.amplitude);
    write_readouts(state.readouts, run, grid, run.width);
}

}  // namespace ondulor
