// The program's own recording: `--record FILE.gif` of a headless run holds
// one picture per flip of every run, each exactly the page that flip showed
// (at 4:3, as the screenshots show it), and nothing of the screens between
// the runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "headless/png_file.h"
#include "program_run_support.h"
#include "gif_reader.h"

namespace ondulor {
namespace {

using testing::read_gif;
using testing::run_ondulor;

using RecordRun = testing::ScratchFolder;

// A snap at every poll from here on: snap i is taken at the i-th poll.
std::string snaps(const std::string& prefix, int count) {
    std::string keys;
    for (int i = 1; i <= count; ++i) {
        std::array<char, 64> name{};
        std::snprintf(name.data(), name.size(), " snap:%s%03d.png wait:1", prefix.c_str(), i);
        keys += name.data();
    }
    return keys;
}

TEST_F(RecordRun, OnePicturePerFlipOfEveryRunEachThePageThatFlipShowed) {
    // Process 4 runs to its end by itself, is left with Esc and run again.
    constexpr int polls = 100;
    const std::string keys = "Space Down Down Down Enter Enter" + snaps("a", polls) + " Esc wait:3 Enter" +
                             snaps("b", polls);
    const auto run = run_ondulor(dir, "--headless --record run.gif --keys '" + keys + "'");
    ASSERT_EQ(run.status, 0) << run.out;

    std::string why;
    const auto gif = read_gif(dir / "run.gif", why);
    ASSERT_TRUE(gif) << why;
    EXPECT_LT(std::filesystem::file_size(dir / "run.gif"), 1u << 20);
    // The frame's poll comes before its flip: the picture of flip k is the
    // snap of poll k + 1. Once a run has ended the snaps no longer change.
    const auto n = gif->pictures.size();
    ASSERT_EQ(n % 2, 0u);
    const std::size_t per_run = n / 2;
    ASSERT_GT(per_run, 30u);
    ASSERT_LT(per_run + 1, static_cast<std::size_t>(polls));
    for (std::size_t k = 0; k < n; ++k) {
        const char* prefix = k < per_run ? "a" : "b";
        const std::size_t flip = k % per_run + 1;
        std::array<char, 32> name{};
        std::snprintf(name.data(), name.size(), "%s%03zu.png", prefix, flip + 1);
        const auto snap = read_page_png(dir / name.data());
        ASSERT_TRUE(snap) << name.data();
        ASSERT_TRUE(gif->pictures[k].pixels == testing::recording_picture(*snap)) << "picture " << k + 1 << " differs from " << name.data();
    }
    for (const char* prefix : {"a", "b"}) {
        std::array<char, 32> last{};
        std::snprintf(last.data(), last.size(), "%s%03d.png", prefix, polls);
        const auto snap = read_page_png(dir / last.data());
        ASSERT_TRUE(snap);
        EXPECT_TRUE(gif->pictures[per_run - 1].pixels == testing::recording_picture(*snap)) << "a flip after the run's last picture";
    }
    // The last picture of each run stays 2 s longer; the others at 15 frames/s.
    EXPECT_GE(gif->pictures[per_run - 1].delay_cs, 200);
    EXPECT_GE(gif->pictures[n - 1].delay_cs, 200);
    EXPECT_TRUE(gif->pictures[1].delay_cs == 6 || gif->pictures[1].delay_cs == 7);
}

TEST_F(RecordRun, AFileThatCannotBeMadeIsSaidAtOnce) {
    const auto run = run_ondulor(dir, "--headless --record no-such-folder/run.gif --keys 'Space'");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("cannot write no-such-folder/run.gif"), std::string::npos) << run.out;
    const auto none = run_ondulor(dir, "--headless --record --keys 'Space'");
    EXPECT_EQ(none.status, 2) << none.out;
}

TEST_F(RecordRun, WithoutARunTheRecordingSaysSo) {
    const auto run = run_ondulor(dir, "--headless --record menu.gif --keys 'Space wait:3'");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("no run was recorded in menu.gif"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace ondulor
