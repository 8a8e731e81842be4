#pragma once
// The printer. The program talks to a printer in two ways, a byte-wide port
// that answers every byte with a status byte, and the system's printer device
// opened as a byte stream; on today's machines both lead to one PrinterSink,
// which receives the bytes of one print job in the order they were sent.
//
// The sinks: a new spool file per job (printout/job-NNNN.prn, never
// overwriting, with a preview written beside it), or a command that gets the
// job on its standard input (for example "lp -o raw"). A sink that cannot take
// a byte says so, and the printing code treats that as the printer failing it.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/console.h"

namespace ondulor {

class PrinterSink {
public:
    virtual ~PrinterSink() = default;

    // A job is everything sent between these two calls; a job that was cut
    // off (aborted) ends with complete false.
    void begin_job();
    void end_job(bool complete = true);
    // False when the byte was not taken; the next call may offer it again.
    bool put(std::uint8_t byte);
    // Bytes taken in the current job.
    long job_bytes() const { return taken_; }

    // For tests: the n-th byte of each job (from 1, counting every byte the
    // job takes) fails once; 0 turns it off.
    void set_fail_at(long n) { fail_at_ = n; }

    // Called now and then while the sink waits (for a printer that is slow to
    // take a byte, for a command to end), so that the window stays alive.
    void set_wait_hook(std::function<void()> hook) { wait_hook_ = std::move(hook); }

    // Reports the end of work that outlives a job (a printer command still
    // running), waiting for it at most `grace`; never blocks beyond that.
    virtual void collect(std::chrono::milliseconds /*grace*/) {}

protected:
    virtual void open_job() {}
    virtual bool take(std::uint8_t byte) = 0;
    virtual void close_job(bool /*complete*/) {}
    void waiting() {
        if (wait_hook_) wait_hook_();
    }

private:
    std::function<void()> wait_hook_;
    long taken_ = 0;
    long fail_at_ = 0;
    bool failed_once_ = false;
};

// The printer port, as the BIOS printer service sees it: one byte out, its
// status byte back. Only the time-out bit is ever looked at.
inline constexpr std::uint8_t printer_status_timeout = 0x01;
std::uint8_t printer_port_send(PrinterSink& sink, std::uint8_t byte);

// The printer device opened as an untranslated byte stream. Its position is
// the number of bytes it has taken, so a writer can tell where to go on after
// a byte that failed.
struct PrinterDeviceStream {
    PrinterSink& sink;
    long position = 0;
};
bool printer_device_write(PrinterDeviceStream& stream, std::uint8_t byte);

// Called with the file of a job just spooled; writes what the job printed.
class JobPreview {
public:
    virtual ~JobPreview() = default;
    // The preview file that belongs to a job file (job-0001.prn → job-0001.png).
    static std::filesystem::path preview_path(const std::filesystem::path& job_file);
    // Writes the picture of job_file to preview_file; on failure returns a
    // sentence that says why and leaves no preview_file behind.
    virtual std::optional<std::string> write_preview(const std::filesystem::path& job_file,
                                                     const std::filesystem::path& preview_file) = 0;
};

// The name a file is written under until it is complete: job-0001.prn.part.
std::filesystem::path partial_path(const std::filesystem::path& file);

// Each job into a new file job-NNNN.prn of `folder` (made when missing): the
// first number, from the last one used on, whose job and preview files do
// not exist yet, so nothing is ever overwritten. The file is made when the
// job's first byte comes, so that a job that could not start can be retried.
// Job and preview are written under their partial names and renamed when
// complete, so that a job cut off (aborted, the program killed, the disk
// full) never looks like a whole one; a fault is said once per job with its
// cause.
class SpoolFileSink : public PrinterSink {
public:
    SpoolFileSink(std::filesystem::path folder, Console& console, JobPreview* preview = nullptr);
    ~SpoolFileSink() override;
    SpoolFileSink(const SpoolFileSink&) = delete;
    SpoolFileSink& operator=(const SpoolFileSink&) = delete;

    // The file of the current or the last job; empty before the first.
    const std::filesystem::path& job_file() const { return job_file_; }

protected:
    void open_job() override;
    bool take(std::uint8_t byte) override;
    void close_job(bool complete) override;

private:
    bool create_file();
    void fault(const std::string& what);
    bool publish();

    std::filesystem::path folder_;
    Console& console_;
    JobPreview* preview_;
    std::filesystem::path job_file_;
    int fd_ = -1;
    int number_ = 0;  // of the current job's file
    int next_number_ = 1;
    bool said_ = false;  // a fault of this job has been said
};

// Each job to a new run of a command, on its standard input. The command is
// started directly (never through a shell), when the job's first byte comes;
// once it has ended, no further byte of the job is taken. A byte the command
// does not take within byte_wait fails (the printer timed out). The program
// never waits for a command to end: after a job its input is closed and it
// is collected later (at the next job, at the end), and a command that fails
// is reported on the console with its status.
class CommandSink : public PrinterSink {
public:
    static constexpr std::chrono::milliseconds default_byte_wait{10'000};
    // How long the end of a job and the end of the program give a command to end.
    static constexpr std::chrono::milliseconds job_end_grace{200};
    static constexpr std::chrono::milliseconds program_end_grace{1'000};

    // words[0] is looked up on the PATH; words must not be empty.
    CommandSink(std::vector<std::string> words, Console& console,
                std::chrono::milliseconds byte_wait = default_byte_wait);
    ~CommandSink() override;
    CommandSink(const CommandSink&) = delete;
    CommandSink& operator=(const CommandSink&) = delete;

    void collect(std::chrono::milliseconds grace) override;
    // Commands started and not yet collected.
    std::size_t running() const { return running_.size(); }

protected:
    void open_job() override;
    bool take(std::uint8_t byte) override;
    void close_job(bool complete) override;

private:
    bool start();
    void fault(const std::string& what);
    void report(int status);

    std::vector<std::string> words_;
    Console& console_;
    std::chrono::milliseconds byte_wait_;
    std::vector<pid_t> running_;
    pid_t child_ = -1;  // the command of the current job
    int fd_ = -1;
    bool said_ = false;  // a fault of this job has been said
};

// A command text split into words as a POSIX shell splits a simple command:
// blanks separate words; '…' keeps everything literally; "…" keeps everything
// but \" \\ \$ \` and backslash-newline; a backslash outside quotes takes the
// next character literally (and removes a backslash-newline). Nothing is
// expanded: $, *, ~ and the like are ordinary characters here.
struct CommandWords {
    std::vector<std::string> words;
    std::string error;  // empty when the text was understood
};
CommandWords split_command_words(std::string_view text);

}  // namespace ondulor
