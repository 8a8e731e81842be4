#include "app/fine_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "app/setup_classical.h"

namespace ondulor {

namespace {

// Sub-steps per frame of 0.025 program units: with the fine spacing's
// fastest mode this keeps the split step within a few parts in ten thousand
// of its converged values.
constexpr int fine_substeps_per_frame = 8;
// The classical particle's steps per frame.
constexpr int particle_steps = 200;

double frame_ns(const SimulationGrid& grid) { return grid.dt * time_unit_ns; }

// The fine grid's wave number for the typed energy, with the sign the
// described set-up gave its carrier.
double fine_k0(const RunState& run) {
    return std::copysign(std::sqrt(std::max(0.0, run.energy) / fine_energy_unit), run.k0);
}

// The potential of each process exactly as typed; the placements that are
// no typed value (a well's centre, the grid's middle) stay the described ones.
FinePotential fine_potential(ProgramState& s) {
    const double l = s.grid.extent;
    FinePotential v;
    switch (s.process) {
        case ProcessKind::oscillator:
            v.shape = FineShape::oscillator;
            v.centre = l / 2;
            v.curvature = 0.5 * energy_unit;
            v.quartic = 0.5 * s.oscillator.anharmonicity * energy_unit;
            break;
        case ProcessKind::rectangular_potential:
            v.shape = FineShape::rectangle;
            v.left = l / 2 - s.rectangle.barrier_width / 2;
            v.right = l / 2 + s.rectangle.barrier_width / 2;
            v.height = s.rectangle.barrier_height;
            s.fine.region_left = v.left;
            s.fine.region_right = v.right;
            break;
        case ProcessKind::constant_force:
            v.shape = FineShape::ramp;
            v.right = 20.0;
            v.height = std::abs(s.force.force_drop);
            break;
        case ProcessKind::bound_state_decay: {
            // The wall stands at D/2 at its typed height Vh; the well is the
            // parabola that reaches Vh there.
            const double d = s.decay.length_scale;
            v.shape = FineShape::decay_well;
            v.centre = d / 3;
            v.right = d / 2;
            v.height = s.parameters.param[2];
            const double e = s.run.energy;
            s.fine.inside_limit = v.right + std::log(v.height / (e > 1e-20 ? e : 1e-5)) * v.decay_length;
            break;
        }
        case ProcessKind::resonance_tunnelling: {
            // ħω = Eq: the parabola m·ω²·u²/2 = Eq²·u²/(4·ħ²/2m) up to where it reaches Vh.
            const double eq = s.parameters.param[5];
            v.shape = FineShape::double_well;
            v.centre = s.fields.grid_x[static_cast<std::size_t>(s.tunnelling.centre_index)];
            v.height = s.tunnelling.barrier_top;
            v.curvature = eq * eq / (4.0 * fine_energy_unit);
            const double half = std::sqrt(v.height / v.curvature);
            v.left = v.centre - half;
            v.right = v.centre + half;
            const double e = s.run.energy;
            const double outer = e >= v.height ? v.left : v.left - std::log(v.height / (e > 1e-20 ? e : 1e-5)) * v.decay_length;
            s.fine.region_left = outer;
            s.fine.region_right = 2 * v.centre - outer;
            break;
        }
        case ProcessKind::step_potential:
            v.shape = FineShape::step;
            v.left = l / 2;
            v.height = s.step_potential.step_height;
            s.fine.region_left = v.left;
            s.fine.region_right = v.left;
            break;
        default: break;
    }
    return v;
}

// The packet where the described set-up put it, with the fine wave number.
void set_packet(ProgramState& s) {
    const RunState& run = s.run;
    FineGrid& g = s.fine.grid();
    if (s.process == ProcessKind::two_slits) {
        set_fine_packet(g, run.amplitude, 0.0, run.start_x, run.width, run.envelope_power, true);
        s.fine.slit_half_distance = s.parameters.param[3] / 2.0;
        return;
    }
    set_fine_packet(g, run.amplitude, fine_k0(run), run.start_x, run.width, run.envelope_power, false);
}

void start_particle(ProgramState& s) {
    FineParticle& p = s.fine.particle;
    p.x = s.process == ProcessKind::oscillator ? s.grid.extent / 2 : s.run.start_x;
    p.velocity = 2.0 * fine_k0(s.run);
    if (has_classical_particle(s.process)) s.particle.particle_x = static_cast<float>(p.x);
}

// The described grid's measurements need its samples 0-based, its potential
// in eV and a transform of its length; the fine storage is free to hold them.
void prepare_described_measurements(ProgramState& s) {
    FineGrid& g = s.fine.grid();
    const auto n = static_cast<std::size_t>(s.grid.n_points);
    make_fine_fft_plan(g.plan, n);
    // The described grid's own energies: its kinetic step gives frequency q
    // the wave number 6.28·q/L and the energy 3.786·k².
    make_measurement_plan(g.measurement, g.plan,
                          {n, s.fields.grid_x[1], s.fields.grid_x[2] - s.fields.grid_x[1], energy_unit,
                           static_cast<double>(6.28f) / s.grid.extent});
    const double tau = s.grid.dt / s.grid.substeps;
    for (std::size_t i = 1; i <= n; ++i) {
        const PotentialPhaseTable& t = s.fields.potential;
        // pot_cos, pot_sin = cos, sin of −v·τ, and |v·τ| stays below π.
        g.v_ev[i - 1] = has_potential(s.process) ? -std::atan2(t.pot_sin[i], t.pot_cos[i]) / tau * energy_unit : 0.0;
    }
}

// Where the right absorber begins beyond the grid's end. The decay shows only
// its window up to 2L/3 and ends its run when the wave reaches x = L, so
// there they begin where the described mask does, past the window; every
// other process shows the whole grid and absorbs beyond it.
double right_absorber_gap(const ProgramState& s) {
    double gap = s.fine.absorber_gap;
    if (s.process == ProcessKind::bound_state_decay) {
        const auto start = static_cast<std::size_t>(s.fields.absorber.absorb_start);
        gap += s.fields.grid_x[start] - s.grid.extent;
    }
    return gap;
}

}  // namespace

void set_up_fine_grid(ProgramState& s) {
    if (!s.fine.storage) s.fine.storage = std::make_unique<FineGrid>();
    if (s.grid_choice != GridChoice::fine) {
        prepare_described_measurements(s);
        measure_run(s);
        return;
    }
    FineGrid& g = s.fine.grid();
    const auto shown = static_cast<std::size_t>(s.grid.n_points);
    const std::size_t n = fine_grid_points(s.grid.extent, shown);
    // Absorbers moved away need room: fewer fine steps to a display step
    // until the extension holds the gap and an absorber half the shown part wide.
    std::size_t stride = fine_display_stride(shown, n);
    const auto extension = [&] { return (static_cast<double>(n) / static_cast<double>((shown - 1) * stride) - 1.0) / 2.0 * s.grid.extent; };
    const double gap = right_absorber_gap(s);
    while (stride > 1 && extension() < std::max(gap, s.fine.absorber_gap) + s.grid.extent / 2) stride /= 2;
    lay_out_fine_grid(g, s.grid.extent, shown, stride, n, s.fine.absorber_gap, gap);
    set_fine_potential(g, fine_potential(s));
    set_packet(s);
    const int substeps = fine_substeps_per_frame * std::max(1, static_cast<int>(std::lround(s.grid.dt / 0.025f)));
    set_fine_clock(g, frame_ns(s.grid), substeps);
    s.fine.norm0 = fine_probability(g, -1e300, 1e300);
    sample_fine_grid(g, s.fields.psi.re, s.fields.psi.im);
    start_particle(s);
    measure_run(s);
}

void propagate_fine_frame(ProgramState& s) {
    FineGrid& g = s.fine.grid();
    advance_fine_frame(g);
    sample_fine_grid(g, s.fields.psi.re, s.fields.psi.im);
    if (s.process == ProcessKind::bound_state_decay) {
        const double inside = fine_probability(g, -1e300, s.fine.inside_limit);
        record_decay(s.decay_history, s.readouts, inside / s.fine.norm0, s.run.time_ns);
    }
}

namespace {

// The two slits' waves: copies of ψ shifted by exactly half the typed distance.
void superpose_fine_slit_waves(ProgramState& s) {
    FieldArrays& f = s.fields;
    const double half = s.fine.slit_half_distance;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(s.grid.n_points); ++i) {
        const double x = f.grid_x[i];
        double a_re, a_im, b_re, b_im;
        fine_value_at(s.fine.grid(), x - half, a_re, a_im);
        fine_value_at(s.fine.grid(), x + half, b_re, b_im);
        const double sum = (a_re + b_re) * (a_re + b_re) + (a_im + b_im) * (a_im + b_im);
        const double both = a_re * a_re + a_im * a_im + b_re * b_re + b_im * b_im;
        f.density[i] = sum > 1e-25f ? static_cast<float>(sum) : 0.0f;
        f.potential_ev[i] = both > 1e-25f ? static_cast<float>(both) : 0.0f;
    }
}

}  // namespace

void complete_fine_frame(ProgramState& s) {
    RunState& run = s.run;
    if (s.process == ProcessKind::two_slits) {
        superpose_fine_slit_waves(s);
    } else {
        // The true peak, not the largest display sample, gives the width.
        run.density_max = fine_peak_density(s.fine.grid(), 0.0, s.grid.extent);
        if (run.density_max >= 1e-30f) run.width_now = run.width * run.amplitude * run.amplitude / run.density_max;
    }
    if (has_classical_particle(s.process)) {
        advance_fine_particle(s.fine.particle, s.fine.grid().potential, frame_ns(s.grid) / fine_time_unit_ns,
                              particle_steps);
        s.particle.particle_x = static_cast<float>(s.fine.particle.x);
    }
}

void measure_run(ProgramState& s) {
    FineGrid& g = s.fine.grid();
    if (s.grid_choice == GridChoice::fine) {
        measure_fine_grid(g, s.run.measurements);
        return;
    }
    const auto n = static_cast<std::size_t>(s.grid.n_points);
    for (std::size_t i = 1; i <= n; ++i) {
        g.re[i - 1] = s.fields.psi.re[i];
        g.im[i - 1] = s.fields.psi.im[i];
    }
    measure_packet(g.plan, g.measurement, g.re, g.im, g.v_ev, g.work_re, g.work_im, s.run.measurements);
}

ScatteringProbabilities run_scattering(const ProgramState& s) {
    if (s.grid_choice != GridChoice::fine) return scattering_probabilities(s.fields.psi, s.grid.n_points, s.regions);
    const FineShares f = fine_shares(s.fine.grid(), s.fine.region_left, s.fine.region_right);
    return scattering_shares(f.left, f.centre, f.right);
}

void measure_frame_numbers(const ProgramState& s, long frame, double norm_start, FrameNumbers& out) {
    out.frame = frame;
    out.time_ns = s.run.time_ns;
    double norm = 0.0;
    double moment = 0.0;
    const WaveFunction& psi = s.fields.psi;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(s.grid.n_points); ++i) {
        const double r = psi.re[i] * psi.re[i] + psi.im[i] * psi.im[i];
        norm += r;
        moment += s.fields.grid_x[i] * r;
    }
    out.norm = norm;
    out.norm_start = frame == 0 ? norm : norm_start;
    out.mean_x = norm > 0.0 ? moment / norm : 0.0;
    out.packet = s.run.measurements;
    out.has_regions = has_central_region(s.process);
    const ScatteringProbabilities p = out.has_regions ? run_scattering(s) : ScatteringProbabilities{};
    out.reflection = p.reflection;
    out.transmission = p.transmission;
    out.inside = p.centre;
    out.grid_name = s.grid_choice == GridChoice::fine ? "fine" : "described";
}

std::string grid_announcement(const ProgramState& s) {
    if (s.grid_choice == GridChoice::fine) return "fine grid: " + std::to_string(s.fine.grid().n) + " points";
    return "described grid: " + std::to_string(s.grid.n_points) + " points";
}

namespace {

// The largest kinetic energy the packet reaches, in eV.
double deepest_kinetic_energy(const ProgramState& s) {
    const double e = s.run.energy;
    switch (s.process) {
        case ProcessKind::rectangular_potential: return e - std::min(0.0, s.rectangle.barrier_height);
        case ProcessKind::constant_force: return e + (s.force.force_drop > 0.0 ? s.force.v_start : 0.0);
        case ProcessKind::step_potential: return e - std::min(0.0, s.step_potential.step_height);
        default: return e;
    }
}

}  // namespace

std::string described_grid_warning(const ProgramState& s) {
    if (s.grid_choice == GridChoice::fine || s.process == ProcessKind::two_slits) return {};
    // Three standard deviations of |φ(k)|² ∝ e^{−(k − k0)²w²} above the carrier.
    const double needed = std::sqrt(deepest_kinetic_energy(s) / energy_unit) + 3.0 / (s.run.width * std::sqrt(2.0));
    const double held = static_cast<double>(6.28f) * (s.grid.n_points / 2) / s.grid.extent;
    if (needed <= held) return {};
    char text[200];
    std::snprintf(text, sizeof text,
                  "the described grid of %d points holds wave numbers up to %.2f 1/A, this run needs %.2f 1/A: "
                  "the fine grid (--grid fine) computes it",
                  s.grid.n_points, held, needed);
    return text;
}

}  // namespace ondulor
