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
#include <cstdint>
#include <filesystem>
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

    // A job is everything sent between these two calls.
    void begin_job();
    void end_job();
    // False when the byte was not taken; the next call may offer it again.
    bool put(std::uint8_t byte);
    // Bytes taken in the current job.
    long job_bytes() const { return taken_; }

    // For tests: the n-th byte of each job (from 1, counting every byte the
    // job takes) fails once; 0 turns it off.
    void set_fail_at(long n) { fail_at_ = n; }

protected:
    virtual void open_job() {}
    virtual bool take(std::uint8_t byte) = 0;
    virtual void close_job() {}

private:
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
    // On failure returns a sentence that says why.
    virtual std::optional<std::string> write_preview(const std::filesystem::path& job_file) = 0;
};

// Each job into a new file job-NNNN.prn of `folder` (made when missing): the
// first number, from the last one used on, whose job and preview files do
// not exist yet, so nothing is ever overwritten. The file is made when the
// job's first byte comes, so that a job that could not start can be retried.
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
    void close_job() override;

private:
    bool create_file();

    std::filesystem::path folder_;
    Console& console_;
    JobPreview* preview_;
    std::filesystem::path job_file_;
    int fd_ = -1;
    int next_number_ = 1;
    bool tried_ = false;  // the file has been tried for this job
};

// Each job to a new run of a command, on its standard input. The command is
// started directly (never through a shell), when the job's first byte comes;
// once it has ended, no further byte of the job is taken.
class CommandSink : public PrinterSink {
public:
    // words[0] is looked up on the PATH; words must not be empty.
    CommandSink(std::vector<std::string> words, Console& console);
    ~CommandSink() override;
    CommandSink(const CommandSink&) = delete;
    CommandSink& operator=(const CommandSink&) = delete;

protected:
    void open_job() override;
    bool take(std::uint8_t byte) override;
    void close_job() override;

private:
    bool start();
    void finish();

    std::vector<std::string> words_;
    Console& console_;
    pid_t child_ = -1;
    int fd_ = -1;
    bool tried_ = false;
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
