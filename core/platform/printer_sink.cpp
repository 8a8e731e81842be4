/*
 * Passes a job's bytes to the sink one at a time and counts those it took, so a refusal reaches a
 * port caller as the time-out status and a stream caller as a position that stays put.
 */
#include "platform/printer_sink.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ondulor {

namespace {
// Selected and not busy: what a printer that took the byte answers.
constexpr std::uint8_t printer_status_ready = 0x90;
}  // namespace

void PrinterSink::begin_job() {
    taken_ = 0;
    failed_once_ = false;
    open_job();
}

void PrinterSink::end_job(bool complete) { close_job(complete); }

bool PrinterSink::put(std::uint8_t byte) {
    // A refused byte is not counted, so taken_ + 1 still names it when it is offered again, and
    // failed_once_ lets that second offer through to take().
    if (fail_at_ > 0 && !failed_once_ && taken_ + 1 == fail_at_) {
        failed_once_ = true;
        return false;
    }
    if (!take(byte)) return false;
    ++taken_;
    return true;
}


std::uint8_t printer_port_send(PrinterSink& sink, std::uint8_t byte) {
    return sink.put(byte) ? printer_status_ready : printer_status_timeout;
}

bool printer_device_write(PrinterDeviceStream& stream, std::uint8_t byte) {
    if (!stream.sink.put(byte)) return false;
    ++stream.position;
    return true;
}

std::filesystem::path JobPreview::preview_path(const std::filesystem::path& job_file) {
    std::filesystem::path png = job_file;
    png.replace_extension(".png");
    return png;
}

}  // namespace ondulor
