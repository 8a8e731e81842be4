#include "printer/spool_sink.h"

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

#include "printer/sink_io.h"

namespace ondulor {
using namespace printer_io;

std::filesystem::path partial_path(const std::filesystem::path& file) {
    std::filesystem::path partial = file;
    partial += ".part";
    return partial;
}

// ---------------------------------------------------------------------------
// Spool files

SpoolFileSink::SpoolFileSink(std::filesystem::path folder, Console& console, JobPreview* preview)
    : folder_(std::move(folder)), console_(console), preview_(preview) {}

SpoolFileSink::~SpoolFileSink() {
    // A job cut off keeps its partial name.
    if (fd_ >= 0) ::close(fd_);
}

void SpoolFileSink::open_job() { said_ = false; }

void SpoolFileSink::fault(const std::string& what) {
    // Said once per job: a student who retries sees the fault prompt again instead.
    if (!said_) console_.line("ondulor: " + what);
    said_ = true;
}

namespace {
std::filesystem::path job_name(const std::filesystem::path& folder, int number) {
    std::array<char, 32> name{};
    std::snprintf(name.data(), name.size(), "job-%04d.prn", number);
    return folder / name.data();
}

bool name_taken(const std::filesystem::path& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}
}  // namespace

bool SpoolFileSink::create_file() {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        fault("cannot create a print job file in " + folder_.string() + ": " + ec.message());
        return false;
    }
    for (int number = next_number_;; ++number) {
        const std::filesystem::path path = job_name(folder_, number);
        if (name_taken(path) || name_taken(JobPreview::preview_path(path))) continue;
        // O_EXCL: a file that exists already, whoever made it, is never
        // touched; the partial name also keeps the number from another
        // program writing into the same folder.
        const int fd = ::open(partial_path(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            fd_ = fd;
            job_file_ = path;
            number_ = number;
            next_number_ = number + 1;
            return true;
        }
        if (errno == EEXIST) continue;
        fault("cannot create a print job file in " + folder_.string() + ": " + error_text(errno));
        return false;
    }
}

bool SpoolFileSink::take(std::uint8_t byte) {
    if (fd_ < 0 && !create_file()) return false;
    if (write_byte(fd_, byte)) return true;
    fault("cannot write the print job " + partial_path(job_file_).string() + ": " + error_text(errno));
    return false;
}

// Gives the complete job its own name: job_file_ when that is still free,
// else the next free number. False (said) when it cannot.
bool SpoolFileSink::publish() {
    const std::filesystem::path partial = partial_path(job_file_);
    for (int number = number_;; ++number) {
        const std::filesystem::path path = job_name(folder_, number);
        if (name_taken(JobPreview::preview_path(path))) continue;
        if (rename_new(partial, path)) {
            job_file_ = path;
            if (number >= next_number_) next_number_ = number + 1;
            return true;
        }
        if (errno == EEXIST) continue;
        fault("the print job stays " + partial.string() + ", it cannot be renamed: " + error_text(errno));
        return false;
    }
}

void SpoolFileSink::close_job(bool complete) {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        fault("cannot write the print job " + partial_path(job_file_).string() + ": " + error_text(errno));
        return;
    }
    if (!complete) {
        console_.line("ondulor: the print job was cut off; what it sent is kept as " +
                      partial_path(job_file_).string());
        return;
    }
    if (!publish()) return;
    if (!preview_) return;
    const std::filesystem::path preview = JobPreview::preview_path(job_file_);
    const std::filesystem::path partial = partial_path(preview);
    if (auto error = preview_->write_preview(job_file_, partial)) {
        ::unlink(partial.c_str());
        console_.line("ondulor: no print preview: " + *error);
        return;
    }
    if (!rename_new(partial, preview)) {
        const int error = errno;
        ::unlink(partial.c_str());
        console_.line("ondulor: no print preview " + preview.string() + ": " + error_text(error));
    }
    console_.notice(job_file_.string() + " written");
}

}  // namespace ondulor
