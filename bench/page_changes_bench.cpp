// The changed rectangle of consecutive pictures of a real run (process 6 at
// 256 points, as the window's presenter and replay store see them), by the
// viewer's word-wide search and, as a yardstick, by the pixel-at-a-time
// search it replaced. Eight pictures, so that they stay in the cache as the
// window's shown page and the raster's page do.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "app/run.h"
#include "app/time_loop.h"
#include "platform/console.h"
#include "platform/data_files.h"
#include "platform/key_source.h"
#include "platform/raster.h"
#include "viewer/page_changes.h"

namespace {

using namespace ondulor;

// Keeps the shown page at every poll, then leaves with Esc.
class PictureKeeper : public KeySource {
public:
    PictureKeeper(const Raster& raster, std::size_t count) : raster_(raster), count_(count) {}
    std::optional<std::uint16_t> poll() override {
        if (pictures.size() >= count_) return key_word::esc;
        pictures.push_back(raster_.page(raster_.visual_page()));
        return std::nullopt;
    }
    std::vector<PagePixels> pictures;

private:
    const Raster& raster_;
    std::size_t count_;
};

const std::vector<PagePixels>& run_pictures() {
    static const std::vector<PagePixels> pictures = [] {
        Raster raster;
        std::ostringstream console_text;
        Console console(console_text);
        const DataFiles files{{ONDULOR_BENCH_DATA_DIR}};
        GraphicsSurface g{raster, console, files};
        load_fonts(g);
        auto state = std::make_unique<ProgramState>();
        start_process(*state, static_cast<ProcessKind>(6), {{1, 3.0f}});  // 256 points
        PictureKeeper keeper(raster, 8);
        RunServices services{g, keeper, [] {}};
        run_time_loop(*state, services);
        return keeper.pictures;
    }();
    return pictures;
}

// The search before the word-wide one: each row's ends pixel by pixel.
PageRect changed_rect_pixelwise(const PagePixels& before, const PagePixels& after) {
    const auto row = [](const PagePixels& p, int y) { return p.data() + y * screen_width; };
    const auto same = [&](int y) { return std::memcmp(row(before, y), row(after, y), screen_width) == 0; };
    int top = 0;
    while (top < screen_height && same(top)) ++top;
    if (top == screen_height) return {};
    int bottom = screen_height - 1;
    while (same(bottom)) --bottom;
    int left = screen_width;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const std::uint8_t* a = row(before, y);
        const std::uint8_t* b = row(after, y);
        int x = 0;
        while (x < left && a[x] == b[x]) ++x;
        if (x < left) left = x;
        int r = screen_width - 1;
        while (r > right && a[r] == b[r]) --r;
        if (r > right) right = r;
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

template <auto Search>
void measure(benchmark::State& state) {
    const std::vector<PagePixels>& pictures = run_pictures();
    std::size_t k = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Search(pictures[k - 1], pictures[k]));
        k = k + 1 < pictures.size() ? k + 1 : 1;
    }
}

void BM_changed_rect(benchmark::State& state) { measure<changed_rect>(state); }
BENCHMARK(BM_changed_rect);

void BM_changed_rect_pixelwise(benchmark::State& state) { measure<changed_rect_pixelwise>(state); }
BENCHMARK(BM_changed_rect_pixelwise);

// The bands of changed rows, the search the window's page watch makes once a picture.
void BM_changed_parts(benchmark::State& state) { measure<changed_parts>(state); }
BENCHMARK(BM_changed_parts);

}  // namespace
