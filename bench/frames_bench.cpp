// Frames per second of every process at the finest resolution (256 points),
// headless, drawing included: the time loop runs a given number of frames
// and is then left with Esc. BM_frames/P runs process P with the fast
// drawing routines, BM_frames_general/P with the general ones they stand for,
// BM_frames_fine/P on the fine grid (with the fast routines).
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/fine_run.h"
#include "app/run.h"
#include "app/time_loop.h"
#include "platform/console.h"
#include "platform/data_files.h"
#include "platform/key_source.h"
#include "platform/raster.h"

namespace {

using namespace ondulor;

// No key for `frames` polls, then Esc: one poll per frame while running.
class FrameKeys : public KeySource {
public:
    explicit FrameKeys(long frames) : left_(frames) {}
    std::optional<std::uint16_t> poll() override {
        if (left_-- > 0) return std::nullopt;
        return key_word::esc;
    }

private:
    long left_;
};

DataFiles bench_data_files() {
#ifdef ONDULOR_BENCH_DATA_DIR
    return DataFiles{{ONDULOR_BENCH_DATA_DIR}};
#else
    return default_data_files();
#endif
}

void measure_frames(benchmark::State& bench, DrawingRoutines routines, GridChoice grid = GridChoice::described) {
    const ProcessKind process = process_of_number(static_cast<int>(bench.range(0)));
    constexpr long frames_per_run = 400;
    Raster raster;
    raster.set_drawing_routines(routines);
    std::ostringstream console_text;
    Console console(console_text);
    const DataFiles files = bench_data_files();
    GraphicsSurface g{raster, console, files};
    load_fonts(g);
    auto state = std::make_unique<ProgramState>();
    state->grid_choice = grid;
    long frames = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        start_process(*state, process, {{1, 3.0f}});  // 256 points
        FrameKeys keys(frames_per_run);
        RunServices services{g, keys, [] {}};
        bench.ResumeTiming();
        run_time_loop(*state, services);
        frames += static_cast<long>(state->grid.time / state->grid.dt + 0.5);
    }
    bench.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    if (grid == GridChoice::fine) bench.SetLabel(std::to_string(state->fine.grid().n) + " points");
}
void BM_frames(benchmark::State& bench) { measure_frames(bench, DrawingRoutines::fast); }
BENCHMARK(BM_frames)->DenseRange(1, 8)->Unit(benchmark::kMillisecond);

void BM_frames_general(benchmark::State& bench) { measure_frames(bench, DrawingRoutines::general); }
BENCHMARK(BM_frames_general)->DenseRange(1, 8)->Unit(benchmark::kMillisecond);

void BM_frames_fine(benchmark::State& bench) { measure_frames(bench, DrawingRoutines::fast, GridChoice::fine); }
BENCHMARK(BM_frames_fine)->DenseRange(1, 8)->Unit(benchmark::kMillisecond);

// What the time loop measures at every frame for the trace and the numbers
// panel beyond the frame itself: the norm and ⟨x⟩, and for processes 4, 7
// and 8 the shares of the central region. BM_frame_numbers/P/G: process P
// after 20 frames at 256 points, on the described grid (G = 0) or the fine one.
void BM_frame_numbers(benchmark::State& bench) {
    auto state = std::make_unique<ProgramState>();
    state->grid_choice = bench.range(1) != 0 ? GridChoice::fine : GridChoice::described;
    start_process(*state, process_of_number(static_cast<int>(bench.range(0))), {{1, 3.0f}});
    for (int i = 0; i < 20; ++i) advance_frame(*state);
    FrameNumbers numbers;
    for (auto _ : bench) {
        measure_frame_numbers(*state, 20, 1.0, numbers);
        benchmark::DoNotOptimize(numbers);
    }
}
BENCHMARK(BM_frame_numbers)->ArgsProduct({{1, 4, 7}, {0, 1}});

}  // namespace
