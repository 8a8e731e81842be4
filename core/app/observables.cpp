/*
 * Turns the wave function into what a run displays: density curves, current width, decay history,
 * scattering shares and the zoomed plot. update_density rebuilds the density from ψ, handing the
 * two slits over to superpose_slit_waves. The decay and the scattering are each split into a
 * function that sums |ψ|² over grid points or cells and one that works from the finished numbers,
 * so a caller with its own sums can enter at the second. Arrays are read and written from index 1.
 * zoom_density overwrites the curves in place and needs run.zoom_scale to undo itself.
 */
#include "app/observables.h"

#include <algorithm>
#include <cmath>

#include "views/format.h"

namespace ondulor {

// The thresholds are single-precision literals, as every constant of the
// computation: 1e-30f is 1.0000000031710769e-30.

namespace {

double modulus_squared(const WaveFunction& psi, std::size_t i) {
    return psi.re[i] * psi.re[i] + psi.im[i] * psi.im[i];
}

}  // namespace

void write_readout(ReadoutText& text, double value) { format_exp(value, 9, 2, text); }

// The two slits return early, so density_max and width_now keep their old values there. For the
// others a vanishing peak also leaves width_now as it was, which avoids dividing by almost zero.
void update_density(ProgramState& state) {
    RunState& run = state.run;
    SimulationGrid& grid = state.grid;
    FieldArrays& f = state.fields;
    if (state.process == ProcessKind::two_slits) {
        superpose_slit_waves(f, grid, state.slits);
        return;
    }
    const auto n = static_cast<std::size_t>(grid.n_points);
    run.density_max = 0.0;
    for (std::size_t i = 1; i <= n; ++i) {
        const double r = modulus_squared(f.psi, i);
        f.density[i] = r < 1e-30f ? 0.0f : static_cast<float>(r);
        run.density_max = std::max(run.density_max, r);
    }
    // In one dimension a spreading packet keeps its norm, so its width grows
    // as its peak density falls: width · peak stays w · A².
    if (run.density_max >= 1e-30f) run.width_now = run.width * run.amplitude * run.amplitude / run.density_max;
    if (state.process == ProcessKind::bound_state_decay) {
        const auto first = static_cast<std::size_t>(state.decay.window_first);
        const auto count = static_cast<std::size_t>(state.decay.window_last - state.decay.window_first + 1);
        // Copying upwards from j = 1 is safe although the ranges may overlap: with window_first at
        // least 1 the source never lies below the target. Entries beyond count keep their
        // unshifted values.
        for (std::size_t j = 1; j <= count; ++j) f.density[j] = f.density[first + j - 1];
    }
}

// Shifted indices are clamped to the grid: with s = 8, point 3 combines ψ[1] and ψ[11]. Where the
// copies are 1 and -1, density gets 0 and potential_ev gets 2, the curve without interference. ψ
// itself is only read, so the propagation is not affected.
void superpose_slit_waves(FieldArrays& f, const SimulationGrid& grid, const SlitSetup& slits) {
    const int n = grid.n_points;
    const int s = slits.slit_shift;
    for (int i = 1; i <= n; ++i) {
        const auto ia = static_cast<std::size_t>(std::max(i - s, 1));
        const auto ib = static_cast<std::size_t>(std::min(i + s, n));
        const double a_re = f.psi.re[ia], a_im = f.psi.im[ia];
        const double b_re = f.psi.re[ib], b_im = f.psi.im[ib];
        const double sum = (a_re + b_re) * (a_re + b_re) + (a_im + b_im) * (a_im + b_im);
        const double both = a_re * a_re + a_im * a_im + b_re * b_re + b_im * b_im;
        const auto at = static_cast<std::size_t>(i);
        f.density[at] = sum > 1e-25f ? static_cast<float>(sum) : 0.0f;
        f.potential_ev[at] = both > 1e-25f ? static_cast<float>(both) : 0.0f;
    }
}

// The sum carries no grid spacing, so norm0 must be the same kind of plain sum for the quotient to
// be a probability.
void decay_bookkeeping(DecayHistory& history, ReadoutTexts& readouts, const DecaySetup& well, const FieldArrays& f,
                       double time_ns) {
    double inside = 0.0;
    const auto inner_last = static_cast<std::size_t>(well.inner_last);
    for (std::size_t i = 1; i <= inner_last; ++i) inside += modulus_squared(f.psi, i);
    record_decay(history, readouts, inside / well.norm0, time_ns);
}

void record_decay(DecayHistory& history, ReadoutTexts& readouts, double p, double time_ns) {
    // Rounding can leave p a hair below or above 1; from 0.999999 upwards the loss is shown as
    // exactly 0. The logarithm further down still takes p itself.
    history.decay_probability = p > 0.999999f ? 0.0 : 1.0 - p;
    write_readout(readouts.readout_extra, history.decay_probability);

    ++history.sample_counter;
    if (history.sample_counter % history.sample_interval != 0) return;
    history.sample_counter = 0;
    ++history.sample_count;
    // time_ns still holds the previous frame's time here: the frame's own
    // step is added later in the frame.
    history.decay_log[static_cast<std::size_t>(history.sample_count)] = static_cast<float>(std::log(p));
    history.decay_time[static_cast<std::size_t>(history.sample_count)] = static_cast<float>(time_ns);
    if (history.sample_count == static_cast<std::int16_t>(decay_samples)) {
        // Keep every other sample and sample one frame less often: the history
        // spans the whole run with 50 to 100 points.
        ++history.sample_interval;
        // Entry j takes sample 2j - 1, so 1, 3, 5 move to 1, 2, 3 and the newest sample is
        // dropped. Repeated thinning makes the spacing uneven, which is why each sample carries
        // its own time.
        for (std::size_t j = 1; j <= decay_samples / 2; ++j) {
            history.decay_log[j] = history.decay_log[2 * j - 1];
            history.decay_time[j] = history.decay_time[2 * j - 1];
        }
        history.sample_count = static_cast<std::int16_t>(decay_samples / 2);
    }
}

// Works on the n - 1 cells between neighbouring points, averaging the amplitudes before squaring.
// The centre takes each cell that touches a region point: for region 30 to 34, cells 1 to 28 count
// as left, 29 to 34 as centre and the rest as right.
ScatteringProbabilities scattering_probabilities(const WaveFunction& psi, std::int16_t n,
                                                 const RegionBounds& regions) {
    double left = 0.0, centre = 0.0, right = 0.0;
    const int f = regions.region_first;
    const int l = regions.region_last;
    for (int i = 1; i <= n - 1; ++i) {
        const auto a = static_cast<std::size_t>(i);
        const double re = (psi.re[a] + psi.re[a + 1]) / 2.0;
        const double im = (psi.im[a] + psi.im[a + 1]) / 2.0;
        const double term = re * re + im * im;
        if (i <= f - 2) {
            left += term;
        } else if (i <= l) {
            centre += term;
        } else {
            right += term;
        }
    }
    return scattering_shares(left, centre, right);
}

ScatteringProbabilities scattering_shares(double left, double centre, double right) {
    const double total = left + centre + right;
    ScatteringProbabilities p;
    if (total <= 0.0) return p;
    p.transmission = right / total;
    p.centre = centre / total;
    if (p.centre < 1e-5f) p.centre = 0.0;
    // Reflection is what is neither in the centre nor through.
    p.reflection = 1.0 - p.centre - p.transmission;
    if (p.transmission < 1e-5f) {
        p.transmission = 0.0;
        p.reflection = 1.0 - p.centre;
    }
    if (p.reflection < 1e-5f) {
        p.reflection = 0.0;
        p.transmission = 1.0 - p.centre;
    }
    return p;
}

// Drawn on both pages so the line stays when the pages alternate. readout_extra serves as the
// scratch text for both numbers and ends up holding the transmission; page 1 is left active.
void show_scattering(GraphicsSurface& g, ReadoutTexts& readouts, const ScatteringProbabilities& p) {
    for (std::int16_t page = 0; page <= 1; ++page) {
        set_active_page(g, page);
        move_to(g, 75, 44);
        set_color(g, 13);
        draw_text(g, "Reflectivity                Transmissivity", 42);
        move_to(g, 179, 44);
        set_color(g, 14);
        write_readout(readouts.readout_extra, p.reflection);
        draw_text(g, std::string_view(readouts.readout_extra.data(), 9), 9);
        move_to(g, 419, 44);
        write_readout(readouts.readout_extra, p.transmission);
        draw_text(g, std::string_view(readouts.readout_extra.data(), 9), 9);
    }
}

void zoom_density(ProgramState& state, bool zoom_in) {
    RunState& run = state.run;
    SimulationGrid& grid = state.grid;
    FieldArrays& f = state.fields;
    const auto n = static_cast<std::size_t>(grid.shown_points);
    const bool slits = state.process == ProcessKind::two_slits;
    float m = 0.0f;
    if (zoom_in) {
        for (std::size_t i = 1; i <= n; ++i) {
            m = std::max(m, f.density[i]);
            if (slits) m = std::max(m, f.potential_ev[i]);
        }
        // Nothing left on the shown grid: no scale to zoom to.
        if (m <= 0.0f) {
            run.zoom_scale = 0.0f;
            return;
        }
        run.zoom_scale = m;
    } else {
        m = run.zoom_scale;
        if (m <= 0.0f) return;
    }
    const float range = slits ? state.ranges.x_max : state.ranges.y_max - state.hints.energy_level;
    const float factor = zoom_in ? range / m : m / range;
    for (std::size_t i = 1; i <= n; ++i) {
        // Only the slits use the ready factor; the others multiply first and divide afterwards,
        // which can round differently in the last digit.
        f.density[i] = slits ? f.density[i] * factor : (zoom_in ? range * f.density[i] / m : f.density[i] * m / range);
        if (slits) f.potential_ev[i] *= factor;
    }
}

}  // namespace ondulor
