// Two programs printing into one folder, one of them on a slow file system:
// every job and every preview a file of its own, none replaced.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "printer/spool_sink.h"
#include "platform/console.h"
#include "program_run_support.h"

namespace ondulor {
namespace {

namespace fs = std::filesystem;
using SharedFolder = testing::ScratchFolder;

std::string text_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts the program headless in `dir`; `slow` makes its partial files slow to open.
pid_t start(const fs::path& dir, const std::string& keys, bool slow) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    std::freopen("/dev/null", "w", stdout);
    if (slow) {
        ::setenv("LD_PRELOAD", ONDULOR_SLOW_OPEN, 1);
        ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
    }
    ::execl(ONDULOR_TEST_BINARY, "ondulor", "--headless", "--keys", keys.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
}

TEST_F(SharedFolder, TwoProgramsPrinting_oneSlow_everyJobAFileOfItsOwn) {
    constexpr int jobs_each = 3;
    const std::string prints = " wait:5 F1 F3 Enter wait:1 F3 wait:1 F3 wait:1";
    // Two pictures apart: the free packet and the two slits.
    const pid_t slow = start(dir, "Space Enter Enter" + prints, true);
    const pid_t quick = start(dir, "Space Down Enter Enter" + prints, false);
    for (const pid_t child : {slow, quick}) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::map<std::string, int> jobs;  // each job's bytes, and how many files hold them
    int previews = 0;
    for (const auto& entry : fs::directory_iterator(dir / "printout")) {
        const fs::path file = entry.path();
        if (file.extension() == ".prn") ++jobs[text_of(file)];
        if (file.extension() == ".png") {
            ++previews;
            EXPECT_TRUE(fs::exists(fs::path(file).replace_extension(".prn"))) << file;
        }
        EXPECT_NE(file.extension(), ".part") << file;
    }
    EXPECT_EQ(previews, 2 * jobs_each);
    ASSERT_EQ(jobs.size(), 2u) << "the two programs' pictures";
    for (const auto& [bytes, files] : jobs) EXPECT_EQ(files, jobs_each);
}

// What the window shows after a job, for each of two programs.
struct Notices : ConsoleListener {
    std::vector<std::string> said;
    void console_said(std::string_view text) override { said.emplace_back(text); }
};

TEST_F(SharedFolder, JobOvertakenWhileWritten_takesTheNextNumber_andSaysItsOwnName) {
    const fs::path folder = dir / "printout";
    std::ostringstream out;
    Console first_console(out);
    Console second_console(out);
    Notices first_notices;
    Notices second_notices;
    first_console.set_listener(&first_notices);
    second_console.set_listener(&second_notices);
    SpoolFileSink first(folder, first_console);
    SpoolFileSink second(folder, second_console);

    first.begin_job();
    ASSERT_TRUE(first.put('1'));  // takes number 1
    second.begin_job();
    ASSERT_TRUE(second.put('2'));  // number 2
    // A third program, slow to open, finishes number 2 first (it had chosen
    // it before the second program's partial file was there).
    std::ofstream(folder / "job-0002.prn") << "third";
    second.end_job();
    first.end_job();

    EXPECT_EQ(text_of(folder / "job-0001.prn"), "1");
    EXPECT_EQ(text_of(folder / "job-0002.prn"), "third");
    EXPECT_EQ(text_of(folder / "job-0003.prn"), "2");
    EXPECT_EQ(first_notices.said, std::vector<std::string>{(folder / "job-0001.prn").string() + " written"});
    EXPECT_EQ(second_notices.said, std::vector<std::string>{(folder / "job-0003.prn").string() + " written"});
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace ondulor
