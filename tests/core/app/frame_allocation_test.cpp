// Nothing is allocated on the heap while a run goes on: every frame uses the
// program's fixed storage only.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/time_loop.h"
#include "heap_counter.h"
#include "run_fixture.h"
#include "test_support.h"
#include "process_kind_print.h"

namespace ondulor {
namespace {

// Records the allocation count at every poll; the run is left after `frames` polls.
class CountingKeys : public KeySource {
public:
    explicit CountingKeys(std::size_t frames) { counts.reserve(frames + 1); }
    std::optional<std::uint16_t> poll() override {
        counts.push_back(testing::heap_allocation_count());
        if (counts.size() < counts.capacity()) return std::nullopt;
        return key_word::esc;
    }
    std::vector<long> counts;
};

// On either grid: the fine grid's storage is part of the state, sized once.
TEST(FrameAllocation, NoFrameOfAnyProcessAllocates) {
    for (const GridChoice grid : {GridChoice::described, GridChoice::fine})
    for (const ProcessKind process : all_processes) {
        testing::Surface s{testing::build_data_files()};
        load_fonts(s.g);
        auto state = std::make_unique<ProgramState>();
        state->grid_choice = grid;
        testing::set_up_saved_run(*state, process);
        CountingKeys keys(60);
        RunServices services{s.g, keys, [] {}};
        run_time_loop(*state, services);
        // From the second poll on, a whole frame lies between two polls.
        ASSERT_GE(keys.counts.size(), 3u);
        EXPECT_EQ(keys.counts.back(), keys.counts[1])
            << "process " << process << (grid == GridChoice::fine ? ", fine grid" : "");
    }
}

}  // namespace
}  // namespace ondulor
