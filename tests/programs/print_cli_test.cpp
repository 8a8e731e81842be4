// The printing options of the command line, and --decode-print of the real binary.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_run_support.h"
#include "app/command_line.h"
#include "headless/print_preview.h"
#include "platform/print_decoder.h"
#include "print_test_support.h"

namespace ondulor {
namespace {

namespace fs = std::filesystem;

// The option tests pass argument lists straight to the parser and look at its fields and error
// text, without starting a process. The DecodePrint tests run the real binary in a folder of their
// own and check its exit status, its output and the files it leaves. For a good job the page is
// printed into memory, saved as a file, decoded by the binary, and compared with the same bytes
// decoded inside the test.
CommandLine parse(std::vector<std::string_view> args) { return parse_command_line(args); }

TEST(PrintOptions, Parsed) {
    const CommandLine command = parse({"--printer-command", "lp -o raw", "--headless"});
    EXPECT_EQ(command.error, "");
    EXPECT_TRUE(command.has_printer_command);
    EXPECT_EQ(command.printer_command, "lp -o raw");
    EXPECT_TRUE(command.headless);

    // A value may also be joined to its option with an equals sign.
    const CommandLine joined = parse({"--printer-command=lp", "--printer-fail-at=12"});
    EXPECT_EQ(joined.error, "");
    EXPECT_EQ(joined.printer_command, "lp");
    EXPECT_EQ(joined.printer_fail_at, 12);

    const CommandLine decode = parse({"--decode-print", "job-0001.prn", "out.png"});
    EXPECT_EQ(decode.error, "");
    EXPECT_TRUE(decode.decode_print);
    EXPECT_EQ(decode.decode_print_job, "job-0001.prn");
    EXPECT_EQ(decode.decode_print_picture, "out.png");

    // A fail position of 0 means the option was not given, and the test below shows that 0 is
    // refused as a value.
    const CommandLine plain = parse({});
    EXPECT_FALSE(plain.has_printer_command);
    EXPECT_EQ(plain.printer_fail_at, 0);
    EXPECT_FALSE(plain.decode_print);
}

// Only a part of each message is compared, so its wording may change around that part. The value
// 3x shows that a number followed by other text is refused, not read as 3.
TEST(PrintOptions, Refused) {
    struct Case {
        std::vector<std::string_view> args;
        const char* error_part;
    };
    const std::vector<Case> cases = {
        {{"--printer-command"}, "needs a value"},
        {{"--printer-fail-at", "0"}, "at least 1"},
        {{"--printer-fail-at", "3x"}, "at least 1"},
        {{"--printer-fail-at"}, "needs a value"},
        {{"--decode-print", "job.prn"}, "picture file"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(c.args);
        EXPECT_NE(line.error.find(c.error_part), std::string::npos) << line.error;
    }
}

using testing::ProgramRun;

ProgramRun run_binary(const fs::path& dir, const std::string& args) { return testing::run_ondulor(dir, args); }

// The process id in the folder's name keeps test processes running at the same time apart. SetUp
// clears the folder first, since an earlier process with the same id may have left one.
struct DecodePrint : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("ondulor_decode_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(DecodePrint, WritesThePictureOfTheJob) {
    for (const PrinterKind kind : {dot_matrix_printer, laser_printer}) {
        SCOPED_TRACE(kind);
        testing::Surface s;
        testing::use_code_font(s);
        testing::draw_busy_page(s.g, 7);
        KeyLineTable key_lines;
        PrinterChoice choice{kind, 1};
        testing::MemorySink printer;
        testing::WatchingKeys keys{};
        print_screen(s.g, keys, key_lines, choice, printer);
        {
            // The inner block closes the stream, so the whole job is on disk before the binary
            // reads it.
            std::ofstream job(dir / "job.prn", std::ios::binary);
            job.write(reinterpret_cast<const char*>(printer.bytes.data()),
                      static_cast<std::streamsize>(printer.bytes.size()));
        }
        const ProgramRun run = run_binary(dir, "--decode-print job.prn out.png");
        EXPECT_EQ(run.status, 0) << run.out;
        const auto picture = read_printed_page_png(dir / "out.png");
        ASSERT_TRUE(picture);
        // The expected page comes from the same decoder, so this checks the way through the job
        // file, the binary and the picture file, not the decoding itself.
        const PrintedPage decoded = decode_print_job(printer.bytes);
        EXPECT_EQ(picture->width, decoded.width);
        EXPECT_EQ(picture->height, decoded.height);
        EXPECT_TRUE(picture->ink == decoded.ink);
    }
}

TEST_F(DecodePrint, MissingJob_saysSoWithStatus1) {
    const ProgramRun run = run_binary(dir, "--decode-print nothing.prn out.png");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("cannot read the print job nothing.prn"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(dir / "out.png"));
}

// The program receives 'lp with a single quote that is never closed, and ends with status 2, where
// an unreadable job gives 1.
TEST_F(DecodePrint, PrinterCommandThatCannotBeSplit_isAUsageError) {
    const ProgramRun run = run_binary(dir, "--headless --printer-command \"'lp\"");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("unterminated"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace ondulor
