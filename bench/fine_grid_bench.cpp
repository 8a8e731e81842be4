// The fine grid's transform and frame: a round trip of the plain radix-2
// transform at 1024 … 8192 points beside FFTW3's (when the build found it)
// as a yardstick, one whole fine frame of the symmetric split step, and
// the measurement the trace and the numbers panel take of every frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <memory>

#include "numerics/fine_grid.h"

#ifdef ONDULOR_HAVE_FFTW3
#include <fftw3.h>
#endif

namespace {

using namespace ondulor;

void fill(FineSamples& re, FineSamples& im, std::size_t n) {
    for (std::size_t j = 0; j < n; ++j) {
        re[j] = std::cos(0.01 * static_cast<double>(j));
        im[j] = std::sin(0.03 * static_cast<double>(j));
    }
}

void BM_fine_fft_round_trip(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    auto plan = std::make_unique<FineFftPlan>();
    make_fine_fft_plan(*plan, n);
    auto re = std::make_unique<FineSamples>();
    auto im = std::make_unique<FineSamples>();
    fill(*re, *im, n);
    for (auto _ : state) {
        fine_fft_forward(*plan, *re, *im);
        fine_fft_inverse(*plan, *re, *im);
        benchmark::DoNotOptimize(re->data());
    }
}
BENCHMARK(BM_fine_fft_round_trip)->RangeMultiplier(2)->Range(1024, 8192);

// A packet before a barrier on n points, eight sub-steps a frame.
std::unique_ptr<FineGrid> barrier_grid(std::size_t n) {
    auto grid = std::make_unique<FineGrid>();
    lay_out_fine_grid(*grid, 100.0, 256, fine_display_stride(256, n), n, 0.0, 0.0);
    set_fine_potential(*grid, FinePotential{FineShape::rectangle, 0.0, 49.5, 50.5, 40.0});
    set_fine_packet(*grid, 1.0, 2.3, 30.0, 2.0, 1.0, false);
    set_fine_clock(*grid, 0.025 * 1.7326994060244618e-7, 8);
    return grid;
}

// One frame of eight sub-steps over a barrier, the absorbers included.
void BM_fine_frame(benchmark::State& state) {
    const auto grid = barrier_grid(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        advance_fine_frame(*grid);
        benchmark::DoNotOptimize(grid->re.data());
    }
}
BENCHMARK(BM_fine_frame)->RangeMultiplier(2)->Range(1024, 8192)->Unit(benchmark::kMicrosecond);

// ⟨k⟩, Δx, Δk, ⟨H⟩ and ΔE of the packet of BM_fine_frame after a few
// frames, the absorbers holding part of it.
void BM_measure_fine(benchmark::State& state) {
    const auto grid = barrier_grid(static_cast<std::size_t>(state.range(0)));
    for (int f = 0; f < 20; ++f) advance_fine_frame(*grid);
    PacketMeasurements m;
    for (auto _ : state) {
        measure_fine_grid(*grid, m);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_measure_fine)->RangeMultiplier(2)->Range(1024, 8192)->Unit(benchmark::kMicrosecond);

#ifdef ONDULOR_HAVE_FFTW3
void BM_fftw_fine_round_trip(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    fftw_complex* data = fftw_alloc_complex(static_cast<std::size_t>(n));
    fftw_plan forward = fftw_plan_dft_1d(n, data, data, FFTW_FORWARD, FFTW_MEASURE);
    fftw_plan backward = fftw_plan_dft_1d(n, data, data, FFTW_BACKWARD, FFTW_MEASURE);
    for (int j = 0; j < n; ++j) {
        data[j][0] = std::cos(0.01 * j);
        data[j][1] = std::sin(0.03 * j);
    }
    const double scale = 1.0 / n;
    for (auto _ : state) {
        fftw_execute(forward);
        fftw_execute(backward);
        for (int j = 0; j < n; ++j) {
            data[j][0] *= scale;
            data[j][1] *= scale;
        }
        benchmark::DoNotOptimize(data);
    }
    fftw_destroy_plan(forward);
    fftw_destroy_plan(backward);
    fftw_free(data);
}
BENCHMARK(BM_fftw_fine_round_trip)->RangeMultiplier(2)->Range(1024, 8192);
#endif

}  // namespace
