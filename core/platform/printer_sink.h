#pragma once
// The printer. The program talks to a printer in two ways, a byte-wide port
// that answers every byte with a status byte, and the system's printer device
// opened as a byte stream; on today's machines both lead to one PrinterSink,
// which receives the bytes of one print job in the order they were sent.
//
// The sinks themselves (spool files, a printer command) are a back end; a
// sink that cannot take a byte says so, and the printing code treats that as
// the printer failing it.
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

}  // namespace ondulor
