/*
 * Checks how print jobs leave the program: a command text split into words, faults injected at a
 * chosen byte, spool files with their previews, and commands fed through a pipe. A job runs from
 * begin_job through one put per byte to end_job, and a put that returns false leaves its byte to
 * be offered again. The folder tests share a fixture whose console writes to a string, so they
 * compare messages as well as files. A command may outlive its job, so tests that need its end
 * call collect first.
 */
#include "printer/command_sink.h"
#include "printer/spool_sink.h"
#include "platform/printer_sink.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/data_files.h"
#include "headless/png_file.h"
#include "headless/print_preview.h"
#include "memory_sink.h"

namespace ondulor {
namespace {

namespace fs = std::filesystem;
using testing::MemorySink;
using Bytes = std::vector<std::uint8_t>;
using Words = std::vector<std::string>;

TEST(CommandWords, SplitAsAShellSplitsASimpleCommand) {
    struct Case {
        const char* text;
        Words words;
    };
    // Quotes join to the text they touch, so a' b 'c is one word, and '' alone is an empty word.
    // Inside double quotes a backslash goes only before a special character: it vanishes before $
    // but stays before n. A backslash and newline disappear together. Nothing is expanded: $HOME,
    // x*, ~ and # come out as typed.
    const std::vector<Case> cases = {
        {"lp -o raw", {"lp", "-o", "raw"}},
        {"  lp\t-d  office \n", {"lp", "-d", "office"}},
        {"'a b' c", {"a b", "c"}},
        {"a' b 'c", {"a b c"}},
        {"''", {""}},
        {"x '' y", {"x", "", "y"}},
        {"'a\\b\"c'", {"a\\b\"c"}},
        {"\"a \\\" b\"", {"a \" b"}},
        {"\"\\\\ \\$HOME \\` \\n\"", {"\\ $HOME ` \\n"}},
        {"a\\ b", {"a b"}},
        {"\\'x", {"'x"}},
        {"a\\\nb", {"ab"}},
        {"a \\\n b", {"a", "b"}},
        {"\"a\\\nb\"", {"ab"}},
        {"dd of=$HOME/x* ~ #", {"dd", "of=$HOME/x*", "~", "#"}},
        {"'a|b' \"c>d\" e\\;", {"a|b", "c>d", "e;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CommandWords split = split_command_words(c.text);
        EXPECT_EQ(split.error, "");
        EXPECT_EQ(split.words, c.words);
    }
}

TEST(CommandWords, TextsThatCannotBeRun) {
    struct Case {
        const char* text;
        const char* error_part;
    };
    // The operators are refused even without spaces around them, as in a;b; the same characters
    // inside quotes or after a backslash are plain text in the test above.
    const std::vector<Case> cases = {
        {"", "empty"},         {"  \t ", "empty"},      {"'abc", "unterminated '"}, {"a \"bc", "unterminated \""},
        {"abc\\", "backslash"}, {"lp | cat", "'|'"},   {"lp > out", "'>'"},        {"a;b", "';'"},
        {"a && b", "'&'"},      {"(lp)", "'('"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CommandWords split = split_command_words(c.text);
        // An error comes with no words at all, so a caller cannot run the part before it.
        EXPECT_TRUE(split.words.empty());
        EXPECT_NE(split.error.find(c.error_part), std::string::npos) << split.error;
    }
}

TEST(PrinterSink, FailAt_failsThatByteOncePerJob) {
    MemorySink sink;
    sink.set_fail_at(3);
    for (int job = 0; job < 2; ++job) {
        sink.begin_job();
        EXPECT_TRUE(sink.put(1));
        EXPECT_TRUE(sink.put(2));
        // The third byte is refused once and then taken when offered again. The second round of
        // the loop shows that the fault is armed anew for each job.
        EXPECT_FALSE(sink.put(3));
        EXPECT_TRUE(sink.put(3));
        EXPECT_TRUE(sink.put(4));
        sink.end_job();
        EXPECT_EQ(sink.bytes, (Bytes{1, 2, 3, 4}));
        // Four bytes from five puts: the refused try is not counted.
        EXPECT_EQ(sink.job_bytes(), 4);
    }
}

TEST(PrinterSink, PortReportsTimeOut_deviceStreamCountsWhatItTook) {
    MemorySink sink;
    sink.set_fail_at(2);
    sink.begin_job();
    EXPECT_EQ(printer_port_send(sink, 'a') & printer_status_timeout, 0);
    // The port reports a refused byte as a bit in its status, so the test masks that bit and
    // leaves the others open.
    EXPECT_NE(printer_port_send(sink, 'b') & printer_status_timeout, 0);
    PrinterDeviceStream device{sink};
    sink.set_fail_at(3);
    sink.begin_job();
    EXPECT_TRUE(printer_device_write(device, 'x'));
    EXPECT_TRUE(printer_device_write(device, 'y'));
    EXPECT_FALSE(printer_device_write(device, 'z'));
    // The refused z does not move the position: x and y make 2, and only the second z makes 3.
    EXPECT_EQ(device.position, 2);
    EXPECT_TRUE(printer_device_write(device, 'z'));
    EXPECT_EQ(device.position, 3);
}

// A scratch folder of this test, removed afterwards.
struct SinkFolder : ::testing::Test {
    fs::path dir;
    std::ostringstream console_text;
    Console console{console_text};
    void SetUp() override {
        // The process number and the test's name keep tests that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("ondulor_sink_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left a folder of this name, and its job files would shift
        // the numbers the tests expect.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The error code keeps a failed clean-up from throwing. The owner's rights come back
        // first, as the folder's entries cannot be removed without them.
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    // For jobs that should meet no fault: a refused byte fails the test but is not sent again.
    static void send(PrinterSink& sink, const Bytes& bytes) {
        sink.begin_job();
        for (const std::uint8_t b : bytes) EXPECT_TRUE(sink.put(b));
        sink.end_job();
    }
    static std::string text_of(const fs::path& file) {
        const auto bytes = read_whole_file(file);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "(missing)";
    }
};

class RecordingPreview : public JobPreview {
public:
    std::vector<fs::path> jobs;
    // Writes to exactly the path it is given, so the name the file bears afterwards is the sink's
    // doing. Returning nothing means success; a string would be the reason of a failure.
    std::optional<std::string> write_preview(const fs::path& job_file, const fs::path& preview_file) override {
        jobs.push_back(job_file);
        std::ofstream(preview_file) << "preview";
        return std::nullopt;
    }
};

using SpoolFiles = SinkFolder;

TEST_F(SpoolFiles, EachJobANewFile_neverOverwriting) {
    const fs::path folder = dir / "printout";
    RecordingPreview preview;
    SpoolFileSink sink(folder, console, &preview);
    send(sink, {'o', 'n', 'e'});
    EXPECT_EQ(text_of(folder / "job-0001.prn"), "one");

    // Files that someone else left there keep their numbers and their contents.
    std::ofstream(folder / "job-0002.prn") << "theirs";
    // A picture alone also takes its number: with 0002 held by a job file and 0003 by a PNG, the
    // next job becomes 0004.
    std::ofstream(folder / "job-0003.png") << "their picture";
    send(sink, {'t', 'w', 'o'});
    EXPECT_EQ(text_of(folder / "job-0002.prn"), "theirs");
    EXPECT_EQ(text_of(folder / "job-0003.png"), "their picture");
    EXPECT_FALSE(fs::exists(folder / "job-0003.prn"));
    EXPECT_EQ(text_of(folder / "job-0004.prn"), "two");

    sink.begin_job();  // a job that sends nothing leaves no file
    sink.end_job();
    EXPECT_FALSE(fs::exists(folder / "job-0005.prn"));

    // Only the two jobs that sent bytes reached the preview; the empty one did not.
    EXPECT_EQ(preview.jobs, (std::vector<fs::path>{folder / "job-0001.prn", folder / "job-0004.prn"}));
    EXPECT_EQ(text_of(folder / "job-0004.png"), "preview");
    EXPECT_EQ(console_text.str(), "");
}

TEST_F(SpoolFiles, FolderThatCannotBeMade_failsTheByte_retryAfterTheFixWorks) {
    // A plain file where the folder should be.
    const fs::path folder = dir / "printout";
    std::ofstream(folder) << "in the way";
    SpoolFileSink sink(folder, console);
    sink.begin_job();
    EXPECT_FALSE(sink.put('x'));
    EXPECT_FALSE(sink.put('x'));
    const std::string said = console_text.str();
    EXPECT_NE(said.find("cannot create a print job file"), std::string::npos);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "said once per job";

    // The same job goes on once the way is clear, without a new begin_job. The two refused x bytes
    // leave no trace, so the file reads xy.
    fs::remove(folder);
    EXPECT_TRUE(sink.put('x'));
    EXPECT_TRUE(sink.put('y'));
    sink.end_job();
    EXPECT_EQ(text_of(folder / "job-0001.prn"), "xy");
}

using CommandInput = SinkFolder;

TEST_F(CommandInput, JobArrivesOnTheCommandsStandardInput) {
    struct Case {
        const char* name;
        std::string command;
    };
    // The space in the name makes the quotes in both commands matter; without them the path would
    // split into two words.
    const fs::path out = dir / "got it.prn";
    const std::vector<Case> cases = {
        {"dd", "dd \"of=" + out.string() + "\" status=none"},
        {"cp", "cp /dev/stdin '" + out.string() + "'"},
    };
    Bytes job;
    // As 7 is odd, any 256 bytes in a row hold every value once (i = 37 gives 259, stored as 3),
    // so a zero, newline or high byte changed on the way would show.
    for (int i = 0; i < 3000; ++i) job.push_back(static_cast<std::uint8_t>(i * 7));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise cp could pass on the file that dd left.
        fs::remove(out);
        const CommandWords words = split_command_words(c.command);
        ASSERT_EQ(words.error, "");
        CommandSink sink(words.words, console);
        send(sink, job);
        sink.collect(std::chrono::seconds(60));  // returns when the command has ended
        EXPECT_EQ(sink.running(), 0u);
        const auto got = read_whole_file(out);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, job);
        EXPECT_EQ(console_text.str(), "");
    }
}

TEST_F(CommandInput, CommandThatEndsEarly_failsTheBytesAfter) {
    CommandSink sink({"true"}, console);
    sink.begin_job();
    // The pipe holds some bytes until the command is gone; after that none is taken.
    constexpr long enough = 1 << 20;
    // The limit of 1 << 20 is 1,048,576 bytes, well above a pipe's usual 64 KiB, so a loop that
    // reaches it means the command's end went unnoticed.
    long taken = 0;
    while (taken < enough && sink.put('x')) ++taken;
    EXPECT_LT(taken, enough);
    EXPECT_FALSE(sink.put('x'));
    EXPECT_FALSE(sink.put('x'));
    sink.end_job();
    // Said once, as the cause of the fault; true ends with status 0, which is no failure.
    EXPECT_EQ(console_text.str(), "ondulor: the printer command true stopped reading the print job\n");
}

TEST_F(CommandInput, CommandThatCannotBeRun_failsTheJob_andSaysSo) {
    CommandSink sink({(dir / "no such printer").string()}, console);
    sink.begin_job();
    // Some bytes may be taken before the failure shows, so the test asks only that the loop stops
    // short of its limit.
    long taken = 0;
    while (taken < (1 << 20) && sink.put('x')) ++taken;
    EXPECT_LT(taken, 1 << 20);
    sink.end_job();
    sink.collect(std::chrono::seconds(60));
    EXPECT_NE(console_text.str().find("could not be run"), std::string::npos) << console_text.str();
}

TEST_F(CommandInput, CommandThatFails_isReportedWithItsStatus) {
    // Reading everything first lets each byte succeed, so that the exit status is the only thing
    // to report.
    CommandSink sink({"sh", "-c", "cat >/dev/null; exit 3"}, console);
    send(sink, {'a', 'b'});
    sink.collect(std::chrono::seconds(60));
    EXPECT_NE(console_text.str().find("ended with status 3"), std::string::npos) << console_text.str();
}

// A command that keeps its input open and never reads it. Its output goes
// nowhere, so that it holds no pipe of the test run while it lingers.
const Words never_reads = {"sh", "-c", "exec >/dev/null 2>&1; sleep 3"};

TEST_F(CommandInput, CommandThatStopsReading_failsTheByteAfterTheBoundedWait_andIsNotWaitedFor) {
    int hook_calls = 0;
    {
        // The command sleeps 3 s, ten times the bound of 300 ms, so it is still there after the
        // first refusal and the retry. The inner block ends the sink's life before the last check,
        // which reads what its destruction said.
        CommandSink sink(never_reads, console, std::chrono::milliseconds(300));
        sink.set_wait_hook([&] { ++hook_calls; });
        sink.begin_job();
        // The pipe takes what fits; then a byte waits its bound and fails.
        long taken = 0;
        while (taken < (1 << 22) && sink.put('x')) ++taken;
        EXPECT_LT(taken, 1 << 22);
        EXPECT_GT(hook_calls, 0) << "the window is kept alive while the byte waits";
        EXPECT_FALSE(sink.put('x'));  // Retry: the same byte, the same bound
        sink.end_job();
        // The end of the job does not wait for the command to end.
        EXPECT_EQ(sink.running(), 1u);
        // Two bytes ran into the bound, yet the message appears once.
        EXPECT_EQ(console_text.str(), "ondulor: the printer command sh took no byte for 0.3 s\n");
    }
    // Nor does the end of the program, beyond a short grace: it says so.
    EXPECT_NE(console_text.str().find("the printer command sh is still running"), std::string::npos)
        << console_text.str();
}

TEST_F(CommandInput, CommandStillRunningAfterItsJob_isCollectedLater_andItsFailureSaid) {
    // The cat ends when the job's end closes the pipe; the sleep then keeps the command alive long
    // enough for running() to be seen as 1.
    CommandSink sink({"sh", "-c", "cat >/dev/null; sleep 1; exit 5"}, console);
    send(sink, {'a'});
    EXPECT_EQ(sink.running(), 1u);  // the job has ended, the command has not
    EXPECT_EQ(console_text.str(), "");
    sink.collect(std::chrono::seconds(60));
    EXPECT_EQ(sink.running(), 0u);
    EXPECT_EQ(console_text.str(), "ondulor: the printer command sh ended with status 5\n");
}

TEST_F(SpoolFiles, JobAndPreviewCarryTheirPartialNamesUntilComplete) {
    const fs::path folder = dir / "printout";
    struct SeeingPreview : JobPreview {
        fs::path folder;
        std::vector<std::string> seen;  // the folder's names while the preview is written
        std::optional<std::string> write_preview(const fs::path& job_file, const fs::path& preview_file) override {
            std::ofstream(preview_file) << "preview";
            // Listed after the preview is written, so its own partial file is among the names.
            for (const auto& entry : fs::directory_iterator(folder)) seen.push_back(entry.path().filename());
            // A directory is listed in no fixed order, and the comparison needs one.
            std::sort(seen.begin(), seen.end());
            return job_file.empty() ? "no job" : std::optional<std::string>{};
        }
    } preview;
    // A local class cannot use the test's own variable, so it gets a copy, set before the first
    // job ends.
    preview.folder = folder;
    SpoolFileSink sink(folder, console, &preview);
    sink.begin_job();
    EXPECT_TRUE(sink.put('a'));
    // Read back before the job ends: a byte that put accepted must already be in the file, not
    // waiting in a buffer.
    EXPECT_EQ(text_of(folder / "job-0001.prn.part"), "a");
    EXPECT_FALSE(fs::exists(folder / "job-0001.prn"));
    sink.end_job();
    // This fixes the order: the job takes its final name first, then the preview is written under
    // a partial name, and only then renamed. A preview therefore reads a finished job file.
    EXPECT_EQ(preview.seen, (std::vector<std::string>{"job-0001.png.part", "job-0001.prn"}));
    EXPECT_EQ(text_of(folder / "job-0001.png"), "preview");
    EXPECT_FALSE(fs::exists(folder / "job-0001.prn.part"));

    // An aborted job keeps its partial name, and the next job a number of its own.
    sink.begin_job();
    EXPECT_TRUE(sink.put('b'));
    // The false marks the job as cut off, so neither the rename nor a preview follows.
    sink.end_job(false);
    EXPECT_EQ(text_of(folder / "job-0002.prn.part"), "b");
    EXPECT_FALSE(fs::exists(folder / "job-0002.prn"));
    EXPECT_NE(console_text.str().find("cut off"), std::string::npos) << console_text.str();
    send(sink, {'c'});
    EXPECT_EQ(text_of(folder / "job-0003.prn"), "c");
}

TEST_F(SpoolFiles, FailedPreview_leavesNoFile_andSaysTheCause) {
    const fs::path folder = dir / "printout";
    PngJobPreview preview;
    SpoolFileSink sink(folder, console, &preview);
    // Something in the way of the preview's partial name.
    fs::create_directories(folder / "job-0001.png.part");
    send(sink, {0x1B, '@'});
    // A failed preview costs only the picture; the job itself is still completed.
    EXPECT_TRUE(fs::exists(folder / "job-0001.prn"));
    EXPECT_FALSE(fs::exists(folder / "job-0001.png"));
    EXPECT_EQ(console_text.str(), "ondulor: no print preview: cannot create " +
                                      (folder / "job-0001.png.part").string() + ": Is a directory\n");
}

TEST(PngFile, WriteThatFails_namesTheCause_andLeavesNoFileItMade) {
    const auto one_row = [](int, std::span<std::uint8_t> row) { std::fill(row.begin(), row.end(), 0); };
    // Linux opens /dev/full like any file but fails each write for lack of space, so the error
    // must come from the writing and not from the opening.
    const auto error = write_png8("/dev/full", 64, 64, {}, one_row);
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "cannot write /dev/full: No space left on device");
    EXPECT_TRUE(fs::exists("/dev/full"));  // not made here, so not removed
}

TEST_F(SpoolFiles, WriteThatFails_isSaidWithItsCause_andTheJobNeverLooksComplete) {
    // A file size limit makes the job's write fail as a full disk would.
    const fs::path folder = dir / "printout";
    // The child's results travel through this pipe, as expectations that failed in the child would
    // not reach the parent's test report.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    // The limit holds for a whole process and, once its hard value is lowered, cannot normally be
    // raised again, so only a child takes it on.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past 1000 bytes returns an error instead of killing the
        // child.
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::ostringstream said;
        Console child_console(said);
        SpoolFileSink sink(folder, child_console);
        sink.begin_job();
        long taken = 0;
        while (taken < 5000 && sink.put('x')) ++taken;
        // Meets the same fault again; the expected text below holds its message once.
        sink.put('x');
        sink.end_job(false);
        const std::string text = std::to_string(taken) + "\n" + said.str();
        [[maybe_unused]] const ssize_t n = ::write(report[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(report[1]);
    std::string text;
    char buffer[512];
    // The read returns 0 only when no write end is open, so the parent closes its own before this
    // loop; otherwise it would wait for ever.
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Bytes 1 to 1000 are taken and the next is refused, so the count is exactly the limit.
    EXPECT_EQ(text, "1000\n"
                    "ondulor: cannot write the print job " + (folder / "job-0001.prn.part").string() +
                    ": File too large\n"
                    "ondulor: the print job was cut off; what it sent is kept as " +
                    (folder / "job-0001.prn.part").string() + "\n");
    EXPECT_FALSE(fs::exists(folder / "job-0001.prn"));
}

}  // namespace
}  // namespace ondulor
