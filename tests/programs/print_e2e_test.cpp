// Printing from a real run of the program, headless: the prompt, the job
// files, and the printer faults a student can meet.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "headless/png_file.h"
#include "platform/data_files.h"
#include "program_run_support.h"

namespace ondulor {
namespace {

namespace fs = std::filesystem;
using PrintRun = testing::ScratchFolder;

// The rectangular potential, paused after 30 frames.
const std::string paused = "Space Down Down Down Enter Enter wait:30 F1 wait:1 snap:paused.png";

std::vector<std::uint8_t> job(const fs::path& dir, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "job-%04d.prn", n);
    const auto bytes = read_whole_file(dir / "printout" / name);
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

TEST_F(PrintRun, FirstPrintAsksThenLaterPrintsUseTheChoice) {
    const auto run = testing::run_ondulor(
        dir, "--headless --keys '" + paused +
                 " F3 wait:1 snap:prompt.png Space wait:1 snap:laser.png Enter wait:1 snap:after.png F3 wait:1'");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto first = job(dir, 1);
    const auto second = job(dir, 2);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);  // the second F3 printed at once, on the same printer
    // A laser job starts with the printer's checks: ESC & l 0 C.
    EXPECT_EQ(first[0], 0x1B);
    EXPECT_EQ(first[1], '&');
    EXPECT_TRUE(fs::exists(dir / "printout" / "job-0001.png"));
    // The prompt stood on the key line; afterwards the view's own key line is back.
    const auto before = read_page_png(dir / "paused.png");
    const auto prompt = read_page_png(dir / "prompt.png");
    const auto laser = read_page_png(dir / "laser.png");
    const auto after = read_page_png(dir / "after.png");
    ASSERT_TRUE(before && prompt && laser && after);
    EXPECT_NE(*prompt, *before);
    EXPECT_NE(*laser, *prompt);
    EXPECT_EQ(*after, *before);
}

TEST_F(PrintRun, RetryAfterAPortFaultGivesTheSameJob) {
    // The dot-matrix job goes wholly through the port: byte 100 fails once.
    ASSERT_EQ(testing::run_ondulor(dir, "--headless --keys '" + paused + " F3 Enter wait:1'").status, 0);
    const auto undisturbed = job(dir, 1);
    fs::remove_all(dir / "printout");
    const auto run = testing::run_ondulor(
        dir, "--headless --printer-fail-at 100 --keys '" + paused +
                 " F3 Enter wait:1 snap:fault.png x wait:1 snap:again.png r wait:1 snap:after.png'");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(job(dir, 1), undisturbed);
    const auto before = read_page_png(dir / "paused.png");
    const auto fault = read_page_png(dir / "fault.png");
    const auto again = read_page_png(dir / "again.png");
    const auto after = read_page_png(dir / "after.png");
    ASSERT_TRUE(before && fault && again && after);
    EXPECT_NE(*fault, *before);
    EXPECT_EQ(*again, *fault);  // another key shows the prompt again
    EXPECT_EQ(*after, *before);
}

TEST_F(PrintRun, AbortEndsTheJobAndTheRunGoesOn) {
    const auto run = testing::run_ondulor(
        dir, "--headless --trace t.csv --printer-fail-at 100 --keys '" + paused +
                 " F3 Enter wait:1 A wait:1 snap:after.png F1 wait:5'");
    ASSERT_EQ(run.status, 0) << run.out;
    // What the aborted job sent is kept under its partial name only.
    const auto kept = read_whole_file(dir / "printout" / "job-0001.prn.part");
    ASSERT_TRUE(kept);
    EXPECT_LT(kept->size(), 100u);
    EXPECT_FALSE(fs::exists(dir / "printout" / "job-0001.prn"));
    EXPECT_FALSE(fs::exists(dir / "printout" / "job-0001.png"));
    const auto before = read_page_png(dir / "paused.png");
    const auto after = read_page_png(dir / "after.png");
    ASSERT_TRUE(before && after);
    EXPECT_EQ(*after, *before);
    // F1 still resumed the run: frames went on after the aborted print.
    EXPECT_GT(testing::read_csv(dir / "t.csv").size(), 31u);
}

TEST_F(PrintRun, LaserDeviceFaultResumesToTheSameJob) {
    ASSERT_EQ(testing::run_ondulor(dir, "--headless --keys '" + paused + " F3 Space Enter wait:1'").status, 0);
    const auto undisturbed = job(dir, 1);
    fs::remove_all(dir / "printout");
    // Past the port's checks, in the raster rows of the device stream.
    const auto run = testing::run_ondulor(dir, "--headless --printer-fail-at 5000 --keys '" + paused +
                                                   " F3 Space Enter wait:1'");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(job(dir, 1), undisturbed);
}

TEST_F(PrintRun, KilledInTheMiddleOfAJob_leavesNoFileUnderAJobsName) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The fault prompt waits while the script's last wait runs (after
        // it, the prompt would be answered with Abort).
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        const std::string keys = "Space Down Down Down Enter Enter wait:30 F1 F3 Enter wait:100000000";
        ::execl(ONDULOR_TEST_BINARY, "ondulor", "--headless", "--printer-fail-at", "100", "--keys", keys.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const fs::path partial = dir / "printout" / "job-0001.prn.part";
    // The job has begun once its partial file is there; the deadline only
    // keeps a broken program from hanging the test.
    for (int i = 0; i < 6000 && !fs::exists(partial); ++i) ::usleep(10'000);
    ::usleep(100'000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the program ended before it was killed";
    EXPECT_TRUE(fs::exists(partial));
    for (const auto& entry : fs::directory_iterator(dir / "printout"))
        EXPECT_EQ(entry.path().extension(), ".part") << entry.path();
}

TEST_F(PrintRun, PrinterCommandsThatHangOrFail_neverHoldTheProgram) {
    struct Case {
        const char* name;
        std::string command;
        std::string keys;  // after the paused run
        std::string says;
    };
    // Their output goes nowhere, so that a command still running holds no pipe of the test.
    const Case cases[] = {
        {"never reads, keeps running", "sh -c 'exec >/dev/null 2>&1; sleep 5'", " F3 Enter wait:2",
         "the printer command sh is still running"},
        {"closed its input", "sh -c 'exec >/dev/null 2>&1 0<&-; sleep 5'", " F3 Enter wait:2 a wait:2",
         "ondulor: the printer command sh "},
        {"fails", "sh -c 'cat >/dev/null; exit 4'", " F3 Enter wait:2", "the printer command sh ended with status 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = testing::run_ondulor(
            dir, "--headless --printer-command \"" + c.command + "\" --keys '" + paused + c.keys + "'");
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Stop - Program terminated."), std::string::npos) << run.out;
    }
}

}  // namespace
}  // namespace ondulor
