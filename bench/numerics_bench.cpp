// The transform and one propagation sub-step at the three grid sizes on
// every vector path the processor has (BM_substep/avx2/256 …), beside the
// same sub-step built on FFTW3 (when the build found it) as a yardstick.
// The plain BM_substep/256 runs the path the program would take, named in
// its label (ONDULOR_SIMD picks another).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "numerics/fft.h"
#include "numerics/grid_arrays.h"
#include "numerics/initial_state.h"
#include "numerics/propagation.h"
#include "numerics/simd_path.h"

#ifdef ONDULOR_HAVE_FFTW3
#include <fftw3.h>
#endif

namespace {

using namespace ondulor;

// The machine the benchmarks share is rarely quiet: with repetitions, the
// fastest run is the steadiest figure to compare.
double fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

constexpr double tau = 0.025f;
constexpr double extent = 30.0;

std::int16_t log2_of(std::int16_t n) {
    std::int16_t m = 0;
    while ((1 << m) < n) ++m;
    return m;
}

// A moving Gaussian in a gentle potential: the state of a typical run.
struct Run {
    std::int16_t n;
    std::int16_t m;
    GridDoubles grid_x;
    WaveFunction psi;
    KineticPhaseTable kinetic;
    PotentialPhaseTable potential;
    AbsorberMask absorber;

    explicit Run(std::int16_t points) : n(points), m(log2_of(points)) {
        make_initial_state(1.0, n, tau, extent, psi.im, psi.re, kinetic.kin_cos, kinetic.kin_sin, 1.6, grid_x, 10.0,
                           1.0, 1.0, ProcessKind::rectangular_potential);
        for (int i = 1; i <= n; ++i) {
            const double v = 0.2 * std::exp(-(grid_x[i] - 20.0) * (grid_x[i] - 20.0));
            potential.pot_cos[i] = std::cos(-v * tau);
            potential.pot_sin[i] = std::sin(-v * tau);
        }
    }
};

// A forward transform (with its 1/N) and the inverse, per iteration.
void BM_fft_round_trip(benchmark::State& state) {
    Run run(static_cast<std::int16_t>(state.range(0)));
    state.SetLabel(std::string(simd_path_name(simd_path())));
    for (auto _ : state) {
        fft(run.psi.re, run.psi.im, run.m, run.n, 1.0);
        fft(run.psi.re, run.psi.im, run.m, run.n, -1.0);
        benchmark::DoNotOptimize(run.psi.re.data());
    }
}
BENCHMARK(BM_fft_round_trip)->Arg(64)->Arg(128)->Arg(256)->ComputeStatistics("min", fastest);

// kinetic_step followed by potential_step.
void BM_substep(benchmark::State& state) {
    Run run(static_cast<std::int16_t>(state.range(0)));
    state.SetLabel(std::string(simd_path_name(simd_path())));
    for (auto _ : state) {
        kinetic_step(run.psi.im, run.psi.re, run.n, run.m, run.kinetic.kin_cos, run.kinetic.kin_sin);
        potential_step(run.psi.im, run.psi.re, run.potential.pot_cos, run.potential.pot_sin, run.n,
                       run.absorber.absorb_on, run.absorber.mask, run.absorber.absorb_start);
        benchmark::DoNotOptimize(run.psi.re.data());
    }
}
BENCHMARK(BM_substep)->Arg(64)->Arg(128)->Arg(256)->ComputeStatistics("min", fastest);

// The same two on one given path; the path in use is put back afterwards.
template <void (*Measure)(benchmark::State&)>
void on_path(benchmark::State& state, SimdPath path) {
    const SimdPath saved = simd_path();
    use_simd_path(path);
    Measure(state);
    use_simd_path(saved);
}

const bool paths_registered = [] {
    for (const SimdPath path : available_simd_paths()) {
        const std::string name(simd_path_name(path));
        benchmark::RegisterBenchmark(("BM_fft_round_trip/" + name).c_str(), on_path<BM_fft_round_trip>, path)
            ->Arg(64)->Arg(128)->Arg(256)->ComputeStatistics("min", fastest);
        benchmark::RegisterBenchmark(("BM_substep/" + name).c_str(), on_path<BM_substep>, path)
            ->Arg(64)->Arg(128)->Arg(256)->ComputeStatistics("min", fastest);
    }
    return true;
}();

#ifdef ONDULOR_HAVE_FFTW3

// The same sub-step written the way one would on FFTW: interleaved samples
// in place, plans made once with FFTW_MEASURE, the kinetic factors laid out
// per element with the 1/N folded in, two transforms and the two phase
// products as plain loops.
struct FftwRun {
    Run run;
    fftw_complex* data;
    fftw_plan forward;
    fftw_plan backward;
    GridDoubles turn_cos;  // 0-based here: the factor of element e
    GridDoubles turn_sin;

    explicit FftwRun(std::int16_t points) : run(points) {
        const int n = run.n;
        data = fftw_alloc_complex(static_cast<std::size_t>(n));
        forward = fftw_plan_dft_1d(n, data, data, FFTW_FORWARD, FFTW_MEASURE);
        backward = fftw_plan_dft_1d(n, data, data, FFTW_BACKWARD, FFTW_MEASURE);
        // Planning with FFTW_MEASURE overwrites the array: fill it afterwards.
        for (int i = 0; i < n; ++i) {
            data[i][0] = run.psi.re.data()[i];
            data[i][1] = run.psi.im.data()[i];
        }
        for (int e = 0; e < n; ++e) {
            const int j = e < n / 2 ? e + 1 : n - e + 1;  // frequency ±(j − 1)
            turn_cos.data()[e] = run.kinetic.kin_cos[static_cast<std::size_t>(j)] / n;
            turn_sin.data()[e] = run.kinetic.kin_sin[static_cast<std::size_t>(j)] / n;
        }
    }
    ~FftwRun() {
        fftw_destroy_plan(forward);
        fftw_destroy_plan(backward);
        fftw_free(data);
    }
    FftwRun(const FftwRun&) = delete;
    FftwRun& operator=(const FftwRun&) = delete;

    void substep() {
        const int n = run.n;
        double* x = &data[0][0];
        const double* kc = turn_cos.data();
        const double* ks = turn_sin.data();
        fftw_execute(forward);
        for (int e = 0; e < n; ++e) {
            const double r = x[2 * e];
            const double q = x[2 * e + 1];
            x[2 * e] = r * kc[e] - q * ks[e];
            x[2 * e + 1] = r * ks[e] + q * kc[e];
        }
        fftw_execute(backward);
        const double* pc = run.potential.pot_cos.data();
        const double* ps = run.potential.pot_sin.data();
        for (int i = 0; i < n; ++i) {
            const double r = x[2 * i];
            const double q = x[2 * i + 1];
            x[2 * i] = pc[i] * r + ps[i] * q;
            x[2 * i + 1] = pc[i] * q - ps[i] * r;
        }
    }
};

// FFTW's forward and backward transform with the 1/N scaling, per iteration.
void BM_fftw_round_trip(benchmark::State& state) {
    FftwRun f(static_cast<std::int16_t>(state.range(0)));
    const double scale = 1.0 / f.run.n;
    for (auto _ : state) {
        fftw_execute(f.forward);
        for (int i = 0; i < f.run.n; ++i) {
            f.data[i][0] *= scale;
            f.data[i][1] *= scale;
        }
        fftw_execute(f.backward);
        benchmark::DoNotOptimize(f.data);
    }
}
BENCHMARK(BM_fftw_round_trip)->Arg(64)->Arg(128)->Arg(256)->ComputeStatistics("min", fastest);

void BM_fftw_substep(benchmark::State& state) {
    FftwRun f(static_cast<std::int16_t>(state.range(0)));
    for (auto _ : state) {
        f.substep();
        benchmark::DoNotOptimize(f.data);
    }
}
BENCHMARK(BM_fftw_substep)->Arg(64)->Arg(128)->Arg(256)->ComputeStatistics("min", fastest);

#endif

}  // namespace
