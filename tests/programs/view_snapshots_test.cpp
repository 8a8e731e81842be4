// The view-snapshot tool shows the program's screens: every picture it
// writes equals the program's own snap after the same keys, typed from the
// menu. It once had a set-up and a frame of its own, and its ended barrier
// lacked the probability line and its decay plot sampled differently.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "headless/png_file.h"
#include "program_run_support.h"

namespace ondulor {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int process = 0;
    std::string keys;
};

// The "process P keys: KEYS" lines the tool prints, one per run.
std::vector<ToolRun> tool_runs(const std::string& output) {
    std::vector<ToolRun> runs;
    std::istringstream lines(output);
    std::string line;
    const std::string marker = " keys: ";
    while (std::getline(lines, line)) {
        const auto at = line.find(marker);
        if (line.rfind("process ", 0) != 0 || at == std::string::npos) continue;
        runs.push_back({std::stoi(line.substr(8, at - 8)), line.substr(at + marker.size())});
    }
    return runs;
}

// Title, the menu's row of the process, the dialog's defaults, then the run's keys.
std::string program_keys(const ToolRun& run) {
    std::string keys = "Space ";
    for (int k = 1; k < run.process; ++k) keys += "Down ";
    return keys + "Enter Enter " + run.keys;
}

// "" when equal, else where the first pixel differs.
std::string first_difference(const fs::path& a, const fs::path& b) {
    const auto left = read_page_png(a);
    const auto right = read_page_png(b);
    if (!left || !right) return "unreadable";
    for (std::size_t i = 0; i < left->size(); ++i) {
        if ((*left)[i] != (*right)[i])
            return "first difference at x " + std::to_string(i % screen_width) + ", y " +
                   std::to_string(i / screen_width);
    }
    return "";
}

using ViewSnapshots = testing::ScratchFolder;

TEST_F(ViewSnapshots, EveryPictureEqualsTheProgramsSnapAfterTheSameKeys) {
    const fs::path tool_dir = dir / "tool";
    const fs::path program_dir = dir / "program";
    fs::create_directories(program_dir);
    const auto tool = testing::run_ondulor(dir, "'" + std::string(ONDULOR_TEST_DATA_DIR) + "' '" + tool_dir.string() + "'",
                                           ONDULOR_TEST_VIEW_SNAPSHOTS);
    ASSERT_EQ(tool.status, 0) << tool.out;
    const auto runs = tool_runs(tool.out);
    ASSERT_EQ(runs.size(), 4u) << tool.out;
    for (const ToolRun& run : runs) {
        const auto program = testing::run_ondulor(program_dir, "--headless --keys '" + program_keys(run) + "'");
        EXPECT_EQ(program.status, 0) << program.out;
    }
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(tool_dir)) {
        const fs::path name = entry.path().filename();
        ASSERT_TRUE(fs::exists(program_dir / name)) << name;
        EXPECT_EQ(first_difference(entry.path(), program_dir / name), "") << name;
        ++compared;
    }
    EXPECT_EQ(compared, 14);
    for (const char* name : {"main_barrier_end.png", "time_plot_decay.png", "history_barrier_45.png"})
        EXPECT_TRUE(fs::exists(tool_dir / name)) << name;
}

}  // namespace
}  // namespace ondulor
