#include <benchmark/benchmark.h>

#include "platform/raster.h"

namespace {

// A page of the main view's kind: a clear and a 256-segment curve.
void BM_clear_and_curve(benchmark::State& state) {
    ondulor::Raster raster;
    for (auto _ : state) {
        raster.clear_active_page();
        raster.move_to(50, 300);
        for (int i = 0; i < 256; ++i) raster.line_to(50 + 2 * i, 300 - (i * 37) % 250);
        benchmark::DoNotOptimize(raster.page(0).data());
    }
}
BENCHMARK(BM_clear_and_curve);

}  // namespace
