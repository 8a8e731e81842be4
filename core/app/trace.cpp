#include "app/trace.h"

#include <cerrno>
#include <cstring>

#include "app/fine_run.h"
#include "app/observables.h"
#include "app/setup_classical.h"

namespace ondulor {

std::unique_ptr<FrameTrace> FrameTrace::open(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        error = "cannot write the trace file '" + path + "': " + std::strerror(errno);
        return nullptr;
    }
    std::fputs(trace_header, file);
    std::fputc('\n', file);
    return std::unique_ptr<FrameTrace>(new FrameTrace(file));
}

FrameTrace::~FrameTrace() {
    if (file_) std::fclose(file_);
}

void FrameTrace::begin_run() {
    ++run_;
    frame_ = 0;
}

namespace {
void real(std::FILE* file, double value) { std::fprintf(file, ",%.17g", value); }
void empty(std::FILE* file) { std::fputc(',', file); }
}  // namespace

void FrameTrace::frame(const ProgramState& state) {
    if (!file_) return;
    ++frame_;
    const RunState& run = state.run;
    const SimulationGrid& grid = state.grid;
    const ProcessKind process = state.process;
    std::fprintf(file_, "%ld,%d,%ld", run_, menu_number(process), frame_);
    real(file_, run.time_ns);
    if (process == ProcessKind::two_slits) {
        empty(file_);
        empty(file_);
    } else {
        real(file_, run.width_now);
        real(file_, run.density_max);
    }
    double norm = 0.0;
    double moment = 0.0;
    const WaveFunction& psi = state.fields.psi;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(grid.n_points); ++i) {
        const double r = psi.re[i] * psi.re[i] + psi.im[i] * psi.im[i];
        norm += r;
        moment += state.fields.grid_x[i] * r;
    }
    real(file_, norm);
    if (norm > 0.0) {
        real(file_, moment / norm);
    } else {
        empty(file_);
    }
    if (process == ProcessKind::bound_state_decay) {
        real(file_, state.decay_history.decay_probability);
    } else {
        empty(file_);
    }
    ScatteringProbabilities p;
    if (has_central_region(process)) {
        p = run_scattering(state);
        real(file_, p.reflection);
        real(file_, p.transmission);
    } else {
        empty(file_);
        empty(file_);
    }
    if (has_classical_particle(process)) {
        real(file_, state.particle.particle_x);
    } else {
        empty(file_);
    }
    // Last, so that the older columns keep their places: what the pause line
    // counts as neither reflected nor transmitted.
    if (has_central_region(process)) {
        real(file_, p.centre);
    } else {
        empty(file_);
    }
    const PacketMeasurements& m = run.measurements;
    std::fprintf(file_, ",%d", m.grid_points);
    for (const double value : {m.mean_p, m.delta_x, m.delta_p, m.energy_mean, m.energy_spread}) real(file_, value);
    std::fputc('\n', file_);
}

}  // namespace ondulor
