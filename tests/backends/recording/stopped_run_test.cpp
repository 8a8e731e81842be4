// A hang-up or a polite kill in the middle of a run: the program finishes
// its recording and its trace, gives them their names and says which signal
// ended it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "gif_reader.h"
#include "program_run_support.h"

namespace ondulor {
namespace {

namespace fs = std::filesystem;
using StoppedRun = testing::ScratchFolder;

std::uintmax_t size_of(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

std::size_t commas(const std::string& line) { return static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')); }

TEST_F(StoppedRun, HangUpTermAndInterrupt_leaveBothFilesWholeUnderTheirNames) {
    for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const fs::path run_dir = dir / std::to_string(signal);
        fs::create_directories(run_dir);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::chdir(run_dir.c_str()) != 0) ::_exit(126);
            std::freopen("out.txt", "w", stdout);
            // The decay runs until a key ends it; the script's last wait keeps it running.
            ::execl(ONDULOR_TEST_BINARY, "ondulor", "--headless", "--record", "r.gif", "--trace", "t.csv", "--keys",
                    "Space Down Down Down Down Down Enter Enter wait:100000000", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 3000 && size_of(run_dir / "r.gif.part") < 100'000; ++i) ::usleep(10'000);
        ::kill(child, signal);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal instead of finishing its files";
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_FALSE(fs::exists(run_dir / "r.gif.part"));
        EXPECT_FALSE(fs::exists(run_dir / "t.csv.part"));

        std::string why;
        const auto gif = testing::read_gif(run_dir / "r.gif", why);
        ASSERT_TRUE(gif) << why;
        EXPECT_GT(gif->pictures.size(), 10u);

        std::ifstream csv(run_dir / "t.csv", std::ios::binary);
        std::string header, line, last;
        std::getline(csv, header);
        std::size_t rows = 0;
        while (std::getline(csv, line)) {
            EXPECT_FALSE(csv.eof()) << "the last row has no line end: " << line;
            last = line;
            ++rows;
        }
        EXPECT_GT(rows, 10u);
        EXPECT_EQ(commas(last), commas(header)) << last;
    }
}

}  // namespace
}  // namespace ondulor
