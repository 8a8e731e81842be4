// The program as a student's script or CI runs it: the real binary, headless.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "headless/png_file.h"
#include "program_run_support.h"
#include "shell/menu.h"

namespace ondulor {
namespace {

namespace fs = std::filesystem;

using testing::ProgramRun;

// Args go to the shell as written, so callers put their own quotes around key scripts and may use
// shell substitutions.
ProgramRun run_program_in(const fs::path& dir, const std::string& args) { return testing::run_ondulor(dir, args); }

using CliTest = testing::ScratchFolder;

// Gives the colour of one dot inside the box of menu entry 1 to 8. Entries run down the left
// column and then the right, four to a column: entry 4 is column 1, row 4, dot (298, 266), and
// entry 5 is column 2, row 1, dot (528, 116). The page is stored row by row, hence y *
// screen_width + x.
int box_colour(const PagePixels& page, int item) {
    const int c = (item - 1) / 4 + 1;
    const int r = (item - 1) % 4 + 1;
    return page[static_cast<std::size_t>((100 + (r - 1) * 50 + 16) * screen_width + 120 + (c - 1) * 230 + 178)];
}

TEST_F(CliTest, MenuSnapshotThenTheScriptRunsOutAndTheProgramEnds) {
    const ProgramRun run = run_program_in(dir, "--headless --keys 'Space wait:3 snap:m.png Down snap:d.png'");
    EXPECT_EQ(run.status, 0) << run.out;
    // The whole output is compared, so a complaint about a data file would fail here too.
    EXPECT_EQ(run.out, "Stop - Program terminated.\n");
    const auto menu = read_page_png(dir / "m.png");
    ASSERT_TRUE(menu);
    // Colour 13 marks the chosen entry and 14 the others; after Down the two swap between entries
    // 1 and 2.
    EXPECT_EQ(box_colour(*menu, 1), 13);
    for (int item = 2; item <= 8; ++item) EXPECT_EQ(box_colour(*menu, item), 14);
    // The long name of item 1 in colour 13 from (110, 300).
    int lit = 0;
    for (int y = 300; y < 316; ++y)
        for (int x = 110; x < 510; ++x) lit += (*menu)[static_cast<std::size_t>(y * screen_width + x)] == 13;
    // The strip holds 400 x 16 = 6400 dots. A loose lower bound shows that text is there without
    // tying the test to the letter shapes.
    EXPECT_GT(lit, 100);
    const auto moved = read_page_png(dir / "d.png");
    ASSERT_TRUE(moved);
    EXPECT_EQ(box_colour(*moved, 1), 14);
    EXPECT_EQ(box_colour(*moved, 2), 13);
}

// A click or tap reaches the screens as a place on the page: on the title it
// goes on, on menu entry 4 it chooses process 4, on a dialog row it moves
// there. Each run must equal, snap for snap, the one typed with keys.
TEST_F(CliTest, PointerRunEqualsTheRunTypedWithKeys) {
    // Both scripts stop short of the snap, which the loop adds to each alike.
    struct Case {
        std::string pointed, typed;
    };
    // Entry 4 is three Downs from entry 1 and entry 8 is seven, so the typed scripts spell out the
    // walk that one click replaces. The last case clicks once and then uses equal keys, to show
    // that a run begun by pointer also goes on the same.
    const Case cases[] = {
        {"point:320,175 wait:2", "Space wait:2"},
        {"Space point:209,258 wait:2", "Space Down Down Down Enter wait:2"},
        {"Space point:529,258 point:440,250 wait:2", "Space Down Down Down Down Down Down Down Enter wait:2"},
        {"Space point:209,258 point:0,200 \"1.5\" point:360,100 wait:2",
         "Space Down Down Down Enter Down Down Down Down \"1.5\" Down wait:2"},
        {"Space point:209,258 Enter wait:20 F1 wait:2 Esc Esc wait:2",
         "Space Down Down Down Enter Enter wait:20 F1 wait:2 Esc Esc wait:2"},
    };
    for (const Case& c : cases) {
        const std::string both[] = {c.pointed, c.typed};
        std::optional<PagePixels> snaps[2];
        for (int i = 0; i < 2; ++i) {
            // Both runs snap to s.png, so the pointed one gets folder 0 and the typed one folder
            // 1.
            const fs::path run_dir = dir / std::to_string(i);
            fs::create_directories(run_dir);
            // The single quotes keep the shell from eating the double quotes around 1.5, which
            // belong to the key script.
            const ProgramRun run = run_program_in(run_dir, "--headless --keys '" + both[i] + " snap:s.png'");
            EXPECT_EQ(run.status, 0) << both[i] << "\n" << run.out;
            snaps[i] = read_page_png(run_dir / "s.png");
            ASSERT_TRUE(snaps[i]) << both[i];
        }
        EXPECT_TRUE(*snaps[0] == *snaps[1]) << c.pointed << " does not show what " << c.typed << " shows";
    }
}

TEST_F(CliTest, KeysFromAFile) {
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the program starts. Its line breaks part tokens just as spaces do.
    std::ofstream(dir / "script.txt") << "Space\nLeft Left Left\nLeft snap:left.png\n";
    const ProgramRun run = run_program_in(dir, "--headless --keys @script.txt");
    EXPECT_EQ(run.status, 0) << run.out;
    const auto page = read_page_png(dir / "left.png");
    ASSERT_TRUE(page);
    // Left walks 1 → 6 → 2 → 7 → 3.
    EXPECT_EQ(box_colour(*page, 3), 13);
}

TEST_F(CliTest, UsageErrorsAndInformation) {
    struct Case {
        std::string args;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"--headless --keys 'Enter Bogus'", 2, "unknown key script token: Bogus"},
        {"--headless --keys @missing.txt", 2, "cannot read key script file"},
        {"--colour", 2, "usage: ondulor"},
        {"--max-polls 0 --headless", 2, "--max-polls"},
        {"--help", 0, "usage: ondulor"},
        {"--version", 0, "ondulor "},
    };
    for (const Case& c : cases) {
        const ProgramRun run = run_program_in(dir, c.args);
        EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.args << "\n" << run.out;
    }
    // A bad script is refused before anything is shown or written.
    EXPECT_FALSE(fs::exists(dir / "x.png"));
    // The snap stands before the bad token: a program that acted on tokens while still reading
    // them would leave x.png behind.
    EXPECT_EQ(run_program_in(dir, "--headless --keys 'snap:x.png Nope'").status, 2);
    EXPECT_FALSE(fs::exists(dir / "x.png"));
}

TEST_F(CliTest, UsageAfterAnErrorIsTheHelpsUsageLine_andTheVersionIsTheProjects) {
    const auto first_line = [](const std::string& text) { return text.substr(0, text.find('\n')); };
    const ProgramRun help = run_program_in(dir, "--help");
    const ProgramRun wrong = run_program_in(dir, "--colour");
    ASSERT_EQ(wrong.status, 2);
    // Exact comparison: the complaint, the first line of the help, and nothing after it.
    EXPECT_EQ(wrong.out, "ondulor: unknown option '--colour'\n" + first_line(help.out) + "\n");
    EXPECT_EQ(run_program_in(dir, "--version").out, std::string("ondulor ") + ONDULOR_TEST_VERSION + "\n");
}

TEST_F(CliTest, StandardOutputThatNobodyReads_doesNotEndTheProgram) {
    // The reader is gone before the exit line is written: the write fails, the program ends as usual.
    std::ofstream(dir / "unread.sh") << "'" << ONDULOR_TEST_BINARY
                                     << "' --headless --keys 'wait:20000 Esc' | true\nexit ${PIPESTATUS[0]}\n";
    // bash is named because std::system uses sh, while the script needs PIPESTATUS: the pipeline's
    // own status would be that of true, not of the program. true exits at once, and the long wait
    // gives it time to be gone.
    const int raw = std::system(("bash '" + (dir / "unread.sh").string() + "'").c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    // Death by SIGPIPE would show here as 141, which is 128 + 13.
    EXPECT_EQ(WEXITSTATUS(raw), 0);
}

TEST_F(CliTest, MaxPollsEndsARunawayScript) {
    const ProgramRun run = run_program_in(dir, "--headless --max-polls 50 --keys 'wait:1000'");
    // Status 3 sets a run cut off by the limit apart from a refused command line, which gives 2.
    EXPECT_EQ(run.status, 3) << run.out;
    EXPECT_NE(run.out.find("--max-polls"), std::string::npos) << run.out;
}

TEST_F(CliTest, MissingOrDamagedDataFilesDoNotCrash) {
    // A copy of the program in a folder without its data folder, so that it
    // finds only what the working directory holds: nothing, or damaged files.
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, std::size_t>> files;  // name, bytes of noise
        std::vector<std::string> lines;
    };
    // Font and DIGn get the same complaint whether absent or damaged; only fign tells the two
    // apart.
    const Case cases[] = {
        {"missing", {}, {"cant find font file", "CANNOT OPEN FILE DIGLET", "cannot find the picture file fign"}},
        {"damaged",
         {{"ondulor.fon", 700}, {"DIGn", 100}, {"fign", 5000}},
         {"cant find font file", "CANNOT OPEN FILE DIGLET", "title pictures incomplete"}},
    };
    for (const Case& c : cases) {
        const fs::path folder = dir / c.name;
        fs::create_directories(folder);
        fs::copy_file(ONDULOR_TEST_BINARY, folder / "ondulor");
        // A fixed seed, set anew for each case, makes the noise the same in every run. Unsigned
        // arithmetic wraps, so the overflow below is well defined.
        unsigned noise = 12345;
        for (const auto& [name, bytes] : c.files) {
            std::ofstream out(folder / name, std::ios::binary);
            for (std::size_t i = 0; i < bytes; ++i) {
                noise = noise * 1103515245u + 12345u;
                // Takes bits 16 to 23, since the lowest bits of such a generator repeat after very
                // few steps.
                out.put(static_cast<char>(noise >> 16));
            }
        }
        // popen reads standard output only, so 2>&1 brings the complaints into the same pipe.
        const std::string command =
            "cd '" + folder.string() + "' && ./ondulor --headless --keys 'Space Enter wait:2 Down' 2>&1";
        std::string out;
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_TRUE(pipe);
        std::array<char, 512> buffer{};
        while (fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
        const int raw = pclose(pipe);
        // A crash can show as a signal or, passed on by the shell, as a status of 128 or more;
        // this check and the next cover both.
        ASSERT_TRUE(WIFEXITED(raw)) << c.name;
        EXPECT_EQ(WEXITSTATUS(raw), 0) << c.name << "\n" << out;
        for (const std::string& line : c.lines) EXPECT_NE(out.find(line), std::string::npos) << c.name << "\n" << out;
        EXPECT_NE(out.find("Stop - Program terminated."), std::string::npos) << c.name << "\n" << out;
    }
}

}  // namespace
}  // namespace ondulor

namespace ondulor {
namespace {

TEST_F(CliTest, RefusedAtTheStart_withWordsThatSayWhy) {
    {
        // The inner block closes the stream, so all 1048577 bytes, one over the limit, are written
        // before the run.
        std::ofstream big(dir / "big.txt");
        big << std::string((1 << 20) + 1, ' ');
    }
    // The link's target does not exist yet, so the clash must be found from where the link leads,
    // not from the names or from an existing file.
    fs::create_symlink("trace.csv", dir / "link.gif");
    struct Case {
        std::string args;
        std::string said;
    };
    const Case cases[] = {
        {"--keys @big.txt", "ondulor: key script over 1 MiB: 'big.txt' holds 1048577 bytes\n"},
        {"--keys @missing.txt", "ondulor: cannot read key script file 'missing.txt': No such file or directory\n"},
        // An escape sequence in a token is shown, not sent to the terminal.
        {"--keys \"$(printf 'Space \\033[2J\\377')\"", "ondulor: unknown key script token: \\x1B[2J\\xFF\n"},
        {"--record out.csv --trace ./out.csv",
         "ondulor: --trace and --record name one file (./out.csv); give each its own\n"},
        {"--record link.gif --trace trace.csv",
         "ondulor: --trace and --record name one file (trace.csv); give each its own\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ProgramRun run = run_program_in(dir, "--headless " + c.args);
        EXPECT_EQ(run.status, 2);
        // Only the first line is compared, its line break included. Without a line break, npos + 1
        // wraps to 0 and the empty text fails the comparison.
        EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), c.said);
    }
    EXPECT_FALSE(fs::exists(dir / "out.csv"));
    // Writing through link.gif would also have created this file.
    EXPECT_FALSE(fs::exists(dir / "trace.csv"));
}

}  // namespace
}  // namespace ondulor
