#include "numerics/fine_grid.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "numerics/vector_kernels.h"

namespace ondulor {

namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;

// The absorbing potential −i·W(x) rises as the square of the depth into the
// absorber, W = absorber_strength·s² (s from 0 at its start to 1 at the end
// of the extension), in units of fine_energy_unit. A slow rise reflects
// nothing a packet carries; the wave that crosses one absorber meets the
// other one next (the grid is a period), so what survives both is e^{−4/3·
// absorber_strength·width/v} of it.
constexpr double absorber_strength = 12.0;

// Gauss–Legendre nodes and weights on [−1, 1], four points: exact for
// polynomials up to the seventh degree, so every smooth piece of a cell is
// averaged to rounding.
constexpr std::array<double, 4> gauss_node = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                                              0.8611363115940526};
constexpr std::array<double, 4> gauss_weight = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                                                0.3478548451374538};

double piece_integral(const FinePotential& v, double a, double b) {
    const double mid = (a + b) / 2.0;
    const double half = (b - a) / 2.0;
    double sum = 0.0;
    for (std::size_t k = 0; k < gauss_node.size(); ++k) sum += gauss_weight[k] * fine_potential_ev(v, mid + half * gauss_node[k]);
    return sum * half;
}

double square(double x) { return x * x; }

}  // namespace

double fine_potential_ev(const FinePotential& v, double x) {
    switch (v.shape) {
        case FineShape::flat: return 0.0;
        case FineShape::oscillator: {
            const double u2 = square(x - v.centre);
            return v.curvature * u2 + v.quartic * u2 * u2;
        }
        case FineShape::rectangle: return x > v.left && x < v.right ? v.height : 0.0;
        case FineShape::ramp: return x < v.right ? v.height * (v.right - x) / v.right : 0.0;
        case FineShape::decay_well:
            if (x <= v.right) return v.height * square((x - v.centre) / (v.right - v.centre));
            return v.height * std::exp(-(x - v.right) / v.decay_length);
        case FineShape::double_well:
            if (x < v.left) return v.height * std::exp(-(v.left - x) / v.decay_length);
            if (x > v.right) return v.height * std::exp(-(x - v.right) / v.decay_length);
            return v.curvature * square(x - v.centre);
        case FineShape::step: return x >= v.left ? v.height : 0.0;
    }
    return 0.0;
}

double fine_force_ev(const FinePotential& v, double x) {
    switch (v.shape) {
        case FineShape::oscillator: {
            const double u = x - v.centre;
            return -(2.0 * v.curvature * u + 4.0 * v.quartic * u * u * u);
        }
        case FineShape::ramp: return x < v.right ? v.height / v.right : 0.0;
        case FineShape::decay_well:
            if (x <= v.right) return -2.0 * v.height * (x - v.centre) / square(v.right - v.centre);
            return fine_potential_ev(v, x) / v.decay_length;
        case FineShape::double_well:
            if (x < v.left) return -fine_potential_ev(v, x) / v.decay_length;
            if (x > v.right) return fine_potential_ev(v, x) / v.decay_length;
            return -2.0 * v.curvature * (x - v.centre);
        default: return 0.0;
    }
}

std::size_t fine_breakpoints(const FinePotential& v, std::array<double, 2>& at) {
    switch (v.shape) {
        case FineShape::rectangle:
        case FineShape::double_well:
            at = {v.left, v.right};
            return 2;
        case FineShape::ramp:
        case FineShape::decay_well:
            at[0] = v.right;
            return 1;
        case FineShape::step:
            at[0] = v.left;
            return 1;
        default: return 0;
    }
}

std::size_t fine_display_stride(std::size_t display_points, std::size_t n) {
    return std::max<std::size_t>(1, (n / 2 - 1) / (display_points - 1));
}

std::size_t fine_grid_points(double extent, std::size_t display_points) {
    std::size_t n = 1024;
    while (n < fine_points) {
        const double h = extent / static_cast<double>((display_points - 1) * fine_display_stride(display_points, n));
        if (h <= fine_spacing_goal) break;
        n *= 2;
    }
    return n;
}

void lay_out_fine_grid(FineGrid& grid, double extent, std::size_t display_points, std::size_t stride, std::size_t n,
                       double gap_left, double gap_right) {
    grid.n = n;
    grid.display_points = display_points;
    grid.display_stride = stride;
    grid.h = extent / static_cast<double>((display_points - 1) * stride);
    const std::size_t shown = (display_points - 1) * stride + 1;
    grid.display_first = (n - shown) / 2;
    grid.x_first = -static_cast<double>(grid.display_first) * grid.h;
    grid.absorber_left = -gap_left;
    grid.absorber_right = extent + gap_right;
    grid.absorbed_left = 0.0;
    grid.absorbed_right = 0.0;
    make_fine_fft_plan(grid.plan, n);
    make_measurement_plan(grid.measurement, grid.plan,
                          {n, grid.x_first, grid.h, fine_energy_unit, two_pi / (static_cast<double>(n) * grid.h)});
}

void set_fine_potential(FineGrid& grid, const FinePotential& potential) {
    grid.potential = potential;
    std::array<double, 2> breaks{};
    const std::size_t count = fine_breakpoints(potential, breaks);
    for (std::size_t j = 0; j < grid.n; ++j) {
        const double a = fine_x(grid, j) - grid.h / 2.0;
        const double b = a + grid.h;
        double from = a;
        double sum = 0.0;
        for (std::size_t k = 0; k < count; ++k) {
            if (breaks[k] > from && breaks[k] < b) {
                sum += piece_integral(potential, from, breaks[k]);
                from = breaks[k];
            }
        }
        sum += piece_integral(potential, from, b);
        grid.v_ev[j] = sum / grid.h;
    }
}

void set_fine_packet(FineGrid& grid, double amplitude, double k0, double x0, double w, double p, bool flat_top) {
    for (std::size_t j = 0; j < grid.n; ++j) {
        const double x = fine_x(grid, j);
        const double u = (x - x0) / w;
        const double s = flat_top ? u * u : 0.5 * u * u;
        const double g = std::pow(s, p);
        const double a = g > 700.0 ? 0.0 : amplitude * std::exp(-g);
        grid.re[j] = a * std::cos(-k0 * x);
        grid.im[j] = a * std::sin(-k0 * x);
    }
}

namespace {

// W(x) of the absorbers, in units of fine_energy_unit.
double absorber_rate(const FineGrid& grid, double x) {
    const double left_width = grid.absorber_left - grid.x_first;
    const double right_width = fine_x(grid, grid.n - 1) + grid.h - grid.absorber_right;
    if (x < grid.absorber_left) return absorber_strength * square((grid.absorber_left - x) / left_width);
    if (x > grid.absorber_right) return absorber_strength * square((x - grid.absorber_right) / right_width);
    return 0.0;
}

void set_potential_step(const FineGrid& grid, FinePotentialStep& step, double t) {
    for (std::size_t j = 0; j < grid.n; ++j) {
        const double v = grid.v_ev[j] / fine_energy_unit;
        step.cos[j] = std::cos(v * t);
        step.minus_sin[j] = -std::sin(v * t);
        step.damp[j] = std::exp(-absorber_rate(grid, fine_x(grid, j)) * t);
    }
}

// The longest run of samples without damping; the absorbers lie at the
// two ends, so everything outside it is absorber.
void set_undamped_range(FineGrid& grid) {
    std::size_t best_begin = 0, best_length = 0;
    for (std::size_t j = 0; j < grid.n;) {
        if (grid.half_step.damp[j] != 1.0) {
            ++j;
            continue;
        }
        const std::size_t begin = j;
        while (j < grid.n && grid.half_step.damp[j] == 1.0) ++j;
        if (j - begin > best_length) best_begin = begin, best_length = j - begin;
    }
    grid.undamped_begin = best_begin;
    grid.undamped_end = best_begin + best_length;
}

}  // namespace

void set_fine_clock(FineGrid& grid, double frame_ns, int substeps) {
    grid.substeps = substeps;
    grid.tau = frame_ns / fine_time_unit_ns / substeps;
    set_potential_step(grid, grid.half_step, grid.tau / 2.0);
    set_potential_step(grid, grid.whole_step, grid.tau);
    set_undamped_range(grid);
    const double k_step = two_pi / (static_cast<double>(grid.n) * grid.h);
    for (std::size_t i = 0; i < grid.n; ++i) {
        const std::size_t q = grid.plan.reversed[i];
        const double k = static_cast<double>(fine_frequency(q, grid.n)) * k_step;
        grid.kin_cos[i] = std::cos(k * k * grid.tau);
        grid.kin_minus_sin[i] = -std::sin(k * k * grid.tau);
    }
}

namespace {

// ψ·(c − i·ms) with ms the negated sine, as the vector paths' phase
// product forms it: c·re + ms·im is c·re − s·im to the bit, since negating
// is exact.
void turn(double c, double ms, double& re, double& im) {
    const double r = re;
    const double i = im;
    re = c * r + ms * i;
    im = c * i - ms * r;
}

// The phase product over [from, to), vector-wide where a path runs (in
// whole blocks of eight, which every path's lanes divide), the rest here.
void turn_range(FineSamples& re, FineSamples& im, const FineSamples& c, const FineSamples& ms, std::size_t from,
                std::size_t to) {
    const VectorKernels* vector = active_vector_kernels();
    if (vector) {
        const std::size_t whole = (to - from) / 8 * 8;
        vector->potential_phases(static_cast<int>(whole), re.data() + from, im.data() + from, c.data() + from,
                                 ms.data() + from);
        from += whole;
    }
    for (std::size_t j = from; j < to; ++j) turn(c[j], ms[j], re[j], im[j]);
}

// ψ·e^{+i·v·t}, then the absorbers' damping over the same t, with what
// they take of each sample into `taken`.
void damped_turn(FineGrid& grid, const FinePotentialStep& step, std::size_t j, FineSamples& taken) {
    double re = grid.re[j];
    double im = grid.im[j];
    turn(step.cos[j], step.minus_sin[j], re, im);
    const double d = step.damp[j];
    grid.re[j] = re * d;
    grid.im[j] = im * d;
    taken[j] = (re * re + im * im) * (1.0 - d * d);
}

// The products over [from, to), vector-wide where a path runs.
void damped_step(FineGrid& grid, const FinePotentialStep& step, std::size_t from, std::size_t to,
                 FineSamples& taken) {
    std::size_t j = from;
    if (const VectorKernels* vector = active_vector_kernels()) {
        const std::size_t whole = (to - from) / 8 * 8;
        vector->damped_phases(static_cast<int>(whole), grid.re.data() + from, grid.im.data() + from,
                              step.cos.data() + from, step.minus_sin.data() + from, step.damp.data() + from,
                              taken.data() + from);
        j += whole;
    }
    for (; j < to; ++j) damped_turn(grid, step, j, taken);
}

// What the absorbers took, counted on its side (below or above the middle
// sample) one sample after another in the order of x, so that every path
// adds the same numbers in the same order. A sample without damping took
// exactly +0, which changes no sum. When each absorber lies on its own side
// the two sums run side by side, each still in its order.
void count_taken(FineGrid& grid, const FineSamples& taken) {
    const std::size_t n = grid.n, middle = n / 2, begin = grid.undamped_begin, end = grid.undamped_end;
    double left = grid.absorbed_left, right = grid.absorbed_right;
    if (begin <= middle && middle <= end) {
        const std::size_t both = std::min(begin, n - end);
        for (std::size_t k = 0; k < both; ++k) {
            left += taken[k];
            right += taken[end + k];
        }
        for (std::size_t j = both; j < begin; ++j) left += taken[j];
        for (std::size_t j = end + both; j < n; ++j) right += taken[j];
    } else {
        for (std::size_t j = 0; j < begin; ++j) (j < middle ? left : right) += taken[j];
        for (std::size_t j = end; j < n; ++j) (j < middle ? left : right) += taken[j];
    }
    grid.absorbed_left = left;
    grid.absorbed_right = right;
}

void potential_step(FineGrid& grid, const FinePotentialStep& step) {
    FineSamples& taken = grid.work_re;
    damped_step(grid, step, 0, grid.undamped_begin, taken);
    turn_range(grid.re, grid.im, step.cos, step.minus_sin, grid.undamped_begin, grid.undamped_end);
    damped_step(grid, step, grid.undamped_end, grid.n, taken);
    count_taken(grid, taken);
}

// The kinetic factors are stored in the order the forward transform leaves
// its outputs, so neither transform puts the samples in order.
void kinetic_step(FineGrid& grid) {
    fine_fft_forward_to_reversed(grid.plan, grid.re, grid.im);
    turn_range(grid.re, grid.im, grid.kin_cos, grid.kin_minus_sin, 0, grid.n);
    fine_fft_inverse_from_reversed(grid.plan, grid.re, grid.im);
}

}  // namespace

// The half steps of potential that meet between two kinetic steps are one
// whole step: the frame is half, kinetic, (whole, kinetic) …, half.
void advance_fine_frame(FineGrid& grid) {
    potential_step(grid, grid.half_step);
    for (int k = 0; k < grid.substeps; ++k) {
        kinetic_step(grid);
        potential_step(grid, k + 1 < grid.substeps ? grid.whole_step : grid.half_step);
    }
}

void fine_value_at(const FineGrid& grid, double x, double& re, double& im) {
    re = 0.0;
    im = 0.0;
    const double at = (x - grid.x_first) / grid.h;
    if (!(at >= 0.0) || at >= static_cast<double>(grid.n - 1)) return;
    const auto j = static_cast<std::size_t>(at);
    const double f = at - static_cast<double>(j);
    re = grid.re[j] * (1.0 - f) + grid.re[j + 1] * f;
    im = grid.im[j] * (1.0 - f) + grid.im[j + 1] * f;
}

namespace {

// The samples that can lie in [from, to], with one to spare on each side:
// the loops over them still test each x, so they take exactly the samples
// a loop over the whole grid would, in the same order.
struct SampleRange {
    std::size_t begin, end;
};
SampleRange samples_within(const FineGrid& grid, double from, double to) {
    const double n = static_cast<double>(grid.n);
    const auto clamp = [n](double at) {
        if (!(at > 0.0)) return std::size_t{0};
        return static_cast<std::size_t>(std::min(at, n));
    };
    return {clamp((from - grid.x_first) / grid.h - 1.0), clamp((to - grid.x_first) / grid.h + 2.0)};
}

}  // namespace

double fine_probability(const FineGrid& grid, double from, double to) {
    double sum = 0.0;
    const SampleRange range = samples_within(grid, from, to);
    for (std::size_t j = range.begin; j < range.end; ++j) {
        const double x = fine_x(grid, j);
        if (x >= from && x < to) sum += grid.re[j] * grid.re[j] + grid.im[j] * grid.im[j];
    }
    return sum;
}

double fine_peak_density(const FineGrid& grid, double from, double to) {
    double peak = 0.0;
    const SampleRange range = samples_within(grid, from, to);
    for (std::size_t j = range.begin; j < range.end; ++j) {
        const double x = fine_x(grid, j);
        if (x >= from && x <= to) peak = std::max(peak, grid.re[j] * grid.re[j] + grid.im[j] * grid.im[j]);
    }
    return peak;
}

FineShares fine_shares(const FineGrid& grid, double x_left, double x_right) {
    FineShares s;
    for (std::size_t j = 0; j < grid.n; ++j) {
        const double x = fine_x(grid, j);
        const double r = grid.re[j] * grid.re[j] + grid.im[j] * grid.im[j];
        if (x < x_left) {
            s.left += r;
        } else if (x > x_right) {
            s.right += r;
        } else {
            s.centre += r;
        }
    }
    s.left += grid.absorbed_left;
    s.right += grid.absorbed_right;
    return s;
}

namespace {

double spread(double mean, double mean_square) { return std::sqrt(std::max(0.0, mean_square - mean * mean)); }

// |ψ̃|² of each output where the transform into bit-reversed order keeps
// it, then the output multiplied by its kinetic energy: the kinetic part
// of Hψ in the transform's domain. One pass in the order of memory.
void spectrum_density(MeasurementPlan& t, FineSamples& re, FineSamples& im) {
    for (std::size_t i = 0; i < t.samples.n; ++i) {
        const double a = re[i];
        const double b = im[i];
        const double e = t.energy_where_kept[i];
        t.density[i] = a * a + b * b;
        re[i] = a * e;
        im[i] = b * e;
    }
}

// Σ|ψ̃|², Σ|ψ̃|²·k, Σ|ψ̃|²·k² and Σ|ψ̃|²·E in the order of q (output q kept
// at reversed[q]), so they are the sums of the ordered transform.
struct SpectrumSums {
    double weight = 0.0, k1 = 0.0, k2 = 0.0, kinetic = 0.0;
};
SpectrumSums spectrum_sums(const FineFftPlan& plan, const MeasurementPlan& t) {
    SpectrumSums s;
    for (std::size_t q = 0; q < t.samples.n; ++q) {
        const double r = t.density[plan.reversed[q]];
        const double k = t.wave_number[q];
        s.weight += r;
        s.k1 += r * k;
        s.k2 += r * k * k;
        s.kinetic += r * t.energy[q];
    }
    return s;
}

// Σ|ψ|², Σ|ψ|²·x, Σ|ψ|²·x², Σ|ψ|²·V and Σ|Hψ|² over the samples in order,
// with kinetic_re, kinetic_im the kinetic part of Hψ: one pass for all five.
struct PositionSums {
    double norm = 0.0, x = 0.0, x2 = 0.0, potential = 0.0, h2 = 0.0;
};
PositionSums position_sums(const MeasurementPlan& t, const FineSamples& re, const FineSamples& im,
                           const FineSamples& v_ev, const FineSamples& kinetic_re, const FineSamples& kinetic_im) {
    PositionSums s;
    for (std::size_t j = 0; j < t.samples.n; ++j) {
        const double r = re[j] * re[j] + im[j] * im[j];
        const double x = t.x[j];
        const double v = v_ev[j];
        s.norm += r;
        s.x += r * x;
        s.x2 += r * x * x;
        s.potential += r * v;
        const double hr = kinetic_re[j] + v * re[j];
        const double hi = kinetic_im[j] + v * im[j];
        s.h2 += hr * hr + hi * hi;
    }
    return s;
}

}  // namespace

void make_measurement_plan(MeasurementPlan& plan, const FineFftPlan& transform, const MeasuredSamples& m) {
    assert(transform.n == m.n);
    plan.samples = m;
    // The stored function carries e^{−i·k·x} for a wave moving toward
    // larger x, so its physical wave number is minus the transform's.
    const double k_step = two_pi / (static_cast<double>(m.n) * m.h);
    for (std::size_t j = 0; j < m.n; ++j) {
        plan.x[j] = m.x_first + static_cast<double>(j) * m.h;
        const auto q = static_cast<double>(fine_frequency(j, m.n));
        plan.wave_number[j] = -q * k_step;
        plan.energy[j] = m.energy_unit * square(q * m.kinetic_step);
    }
    for (std::size_t i = 0; i < m.n; ++i) plan.energy_where_kept[i] = plan.energy[transform.reversed[i]];
}

// The transform's outputs stay in bit-reversed order. Each sum runs in the
// order of x or of q, one term after another, on every path: that order
// fixes the measurements' bits.
void measure_packet(const FineFftPlan& plan, MeasurementPlan& tables, const FineSamples& re,
                    const FineSamples& im, const FineSamples& v_ev, FineSamples& work_re, FineSamples& work_im,
                    PacketMeasurements& out) {
    const std::size_t n = tables.samples.n;
    assert(plan.n == n);
    std::copy_n(re.begin(), n, work_re.begin());
    std::copy_n(im.begin(), n, work_im.begin());
    fine_fft_forward_to_reversed(plan, work_re, work_im);
    spectrum_density(tables, work_re, work_im);
    const SpectrumSums p = spectrum_sums(plan, tables);
    fine_fft_inverse_from_reversed(plan, work_re, work_im);
    const PositionSums x = position_sums(tables, re, im, v_ev, work_re, work_im);
    if (x.norm <= 0.0) {
        out = PacketMeasurements{static_cast<int>(n)};
        return;
    }
    out.grid_points = static_cast<int>(n);
    out.delta_x = spread(x.x / x.norm, x.x2 / x.norm);
    out.mean_p = p.k1 / p.weight;
    out.delta_p = spread(p.k1 / p.weight, p.k2 / p.weight);
    out.energy_mean = p.kinetic / p.weight + x.potential / x.norm;
    out.energy_spread = spread(out.energy_mean, x.h2 / x.norm);
}

void measure_fine_grid(FineGrid& grid, PacketMeasurements& out) {
    measure_packet(grid.plan, grid.measurement, grid.re, grid.im, grid.v_ev, grid.work_re, grid.work_im, out);
}

namespace {

// d(x, velocity)/dt under the smooth force: acceleration 2·F/fine_energy_unit (m = 1/2).
void derivative(const FinePotential& v, double x, double velocity, double& dx, double& dv) {
    dx = velocity;
    dv = 2.0 * fine_force_ev(v, x) / fine_energy_unit;
}

void runge_kutta_step(FineParticle& p, const FinePotential& v, double dt) {
    double a1, b1, a2, b2, a3, b3, a4, b4;
    derivative(v, p.x, p.velocity, a1, b1);
    derivative(v, p.x + a1 * dt / 2.0, p.velocity + b1 * dt / 2.0, a2, b2);
    derivative(v, p.x + a2 * dt / 2.0, p.velocity + b2 * dt / 2.0, a3, b3);
    derivative(v, p.x + a3 * dt, p.velocity + b3 * dt, a4, b4);
    p.x += dt / 6.0 * (a1 + 2.0 * a2 + 2.0 * a3 + a4);
    p.velocity += dt / 6.0 * (b1 + 2.0 * b2 + 2.0 * b3 + b4);
}

// Across a jump of the potential the kinetic energy (velocity/2)² changes by
// the jump; when too little is left the particle turns back where it was.
bool cross_jumps(FineParticle& p, const FinePotential& v, double x_before, double velocity_before) {
    std::array<double, 2> breaks{};
    const std::size_t count = fine_breakpoints(v, breaks);
    for (std::size_t k = 0; k < count; ++k) {
        const double b = breaks[k];
        if ((x_before - b) * (p.x - b) > 0.0 || x_before == b) continue;
        const double jump = (fine_potential_ev(v, p.x) - fine_potential_ev(v, x_before)) / fine_energy_unit;
        const double kinetic = square(velocity_before / 2.0) - jump;
        if (kinetic < 0.0) {
            p.x = x_before;
            p.velocity = -velocity_before;
            return true;
        }
        if (std::abs(jump) > 0.0) p.velocity = std::copysign(2.0 * std::sqrt(kinetic), velocity_before);
    }
    return false;
}

}  // namespace

void advance_fine_particle(FineParticle& p, const FinePotential& v, double frame_time, int steps) {
    const double dt = frame_time / steps;
    for (int s = 0; s < steps; ++s) {
        const double x_before = p.x;
        const double velocity_before = p.velocity;
        runge_kutta_step(p, v, dt);
        cross_jumps(p, v, x_before, velocity_before);
    }
}

}  // namespace ondulor
