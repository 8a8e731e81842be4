// A trace kept in memory (the browser's) has a bound: it must stop whole,
// at a row's end, say so once, and keep every row before the bound.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/fine_run.h"
#include "app/trace.h"
#include "program_run_support.h"

namespace ondulor {
namespace {

using TraceLimit = testing::ScratchFolder;

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(TraceLimit, StopsBeforeTheRowThatWouldPassTheBound_andSaysSoOnce) {
    auto state = std::make_unique<ProgramState>();
    state->process = ProcessKind{1};
    std::ostringstream said;
    Console console(said);
    std::string error;
    const std::string header = std::string(trace_header) + "\n";
    FrameNumbers numbers;
    measure_frame_numbers(*state, 1, 0.0, numbers);

    // One row, unbounded, gives the length of every row of this state.
    const auto one = dir / "one.csv";
    {
        auto trace = FrameTrace::open(one.string(), console, error, TracePlace::in_place);
        ASSERT_TRUE(trace) << error;
        trace->begin_run();
        trace->frame(*state, numbers);
    }
    const std::size_t row_bytes = contents(one).size() - header.size();
    ASSERT_GT(row_bytes, 0u);

    const auto bounded = dir / "bounded.csv";
    auto trace = FrameTrace::open(bounded.string(), console, error, TracePlace::in_place);
    ASSERT_TRUE(trace) << error;
    trace->limit_bytes(header.size() + 2 * row_bytes + row_bytes / 2);
    trace->begin_run();
    for (int frame = 1; frame <= 5; ++frame) trace->frame(*state, numbers);
    EXPECT_TRUE(trace->full());
    EXPECT_FALSE(trace->failed());
    EXPECT_EQ(contents(bounded).size(), header.size() + 2 * row_bytes);
    const std::string bound = std::to_string(header.size() + 2 * row_bytes + row_bytes / 2);
    EXPECT_EQ(said.str(), "ondulor: the data trace is full (" + bound +
                              " bytes): it holds the frames before run 1, frame 3; later frames are not recorded\n");
}

}  // namespace
}  // namespace ondulor
