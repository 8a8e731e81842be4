// The files a run writes, when the disk fills up or the program is killed:
// never a cut file under a final name, and the cause said.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_run_support.h"
#include "small_disk.h"

namespace ondulor {
namespace {

namespace fs = std::filesystem;
using testing::run_ondulor;

constexpr const char* no_space = "No space left on device";
constexpr int status_output_lost = 4;

// Every file under `folder` that has a final name (not NAME.part).
std::vector<std::string> final_names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() != ".part" && entry.path().filename() != "filler")
            names.push_back(fs::relative(entry.path(), folder).string());
    return names;
}

std::uintmax_t size_of(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

// Takes every free byte of the disk.
void fill(const fs::path& disk) {
    FILE* filler = std::fopen((disk / "filler").c_str(), "wb");
    ASSERT_TRUE(filler);
    std::setvbuf(filler, nullptr, _IONBF, 0);
    const std::string block(512, 'x');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
    }
    std::fclose(filler);
}

using FullDisk = testing::ScratchFolder;

TEST_F(FullDisk, EveryWriter_leavesNoCutFileUnderItsName_andSaysWhy) {
    const fs::path disk = dir / "disk";
    ONDULOR_SMALL_DISK(disk, 64 * 1024);
    fill(disk);
    struct Case {
        const char* what;
        std::string args;
        int status;
    };
    const std::string run = "Space Enter Enter wait:20";
    const Case cases[] = {
        {"trace", "--trace t.csv --keys '" + run + "'", status_output_lost},
        {"recording", "--record r.gif --keys '" + run + "'", status_output_lost},
        {"snapshot", "--keys 'Space wait:2 snap:s.png'", status_output_lost},
        // A print job that cannot be written is answered at the fault prompt.
        {"print job", "--keys '" + run + " F1 F3 Enter'", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = run_ondulor(disk, "--headless " + c.args);
        EXPECT_EQ(result.status, c.status) << result.out;
        EXPECT_NE(result.out.find(no_space), std::string::npos) << result.out;
        EXPECT_EQ(final_names(disk), std::vector<std::string>{}) << result.out;
    }
}

TEST_F(FullDisk, TraceToAFullDevice_saidAtOnce_theRunGoesOn_statusSaysSo) {
    const auto result = run_ondulor(dir, "--headless --trace /dev/full --keys 'Space Enter Enter wait:20 F1 wait:1 "
                                         "snap:after.png'");
    EXPECT_EQ(result.status, status_output_lost) << result.out;
    const auto said = result.out.find(no_space);
    ASSERT_NE(said, std::string::npos) << result.out;
    EXPECT_LT(said, result.out.find("Stop - Program terminated.")) << result.out;
    EXPECT_EQ(result.out.find(no_space, said + 1), std::string::npos) << "said once:\n" << result.out;
    EXPECT_TRUE(fs::exists(dir / "after.png")) << "the run went on";
}

using KilledRun = testing::ScratchFolder;

TEST_F(KilledRun, Sigkill_whileRecordingAndTracing_leavesOnlyPartialNames) {
    // The decay runs until a key ends it; the script's last wait keeps it running.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        std::freopen("/dev/null", "w", stdout);
        ::execl(ONDULOR_TEST_BINARY, "ondulor", "--headless", "--record", "r.gif", "--trace", "t.csv", "--keys",
                "Space Down Down Down Down Down Enter Enter wait:100000000", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Killed once the recording has written part of itself.
    for (int i = 0; i < 3000 && size_of(dir / "r.gif.part") < 100'000; ++i) ::usleep(10'000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the program ended before it was killed";
    EXPECT_GE(size_of(dir / "r.gif.part"), 100'000u);
    EXPECT_GT(size_of(dir / "t.csv.part"), 0u);
    EXPECT_EQ(final_names(dir), std::vector<std::string>{});
}

using EndedScript = testing::ScratchFolder;

TEST_F(EndedScript, EveryWaitingScreenIsLeft_soTheRunEndsAtOnce) {
    // Each script ends on a screen that Esc alone does not leave.
    const char* scripts[] = {
        "--printer-command /no/such --keys 'Space Enter Enter wait:5 F1 F3 Enter'",  // "Abort, Retry ?"
        "--printer-fail-at 100 --keys 'Space Enter Enter wait:5 F1 F3 Enter'",       // the same, for a spool file
        "--keys 'Space Enter Enter wait:5 F1 F3'",                                   // the printer choice
        "--keys 'wait:3'",                                                           // the title
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        // --max-polls only keeps a fault from hanging the test: a screen that
        // waited on would end with status 3.
        const auto result = run_ondulor(dir, std::string("--headless --max-polls 200000 ") + script);
        EXPECT_EQ(result.status, 0) << result.out;
        EXPECT_NE(result.out.find("Stop - Program terminated."), std::string::npos) << result.out;
    }
}

}  // namespace
}  // namespace ondulor
