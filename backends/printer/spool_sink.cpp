#include "printer/spool_sink.h"

#include <cerrno>

#include <unistd.h>

namespace ondulor {

SpoolFileSink::SpoolFileSink(std::filesystem::path folder, Console& console, JobPreview* preview)
    : folder_(std::move(folder)), console_(console), preview_(preview) {}

// A job cut off by the end of the program keeps its partial name.
SpoolFileSink::~SpoolFileSink() { file_.keep_incomplete(); }

void SpoolFileSink::open_job() { said_ = false; }

void SpoolFileSink::fault(const std::string& what) {
    // Said once per job: a student who retries sees the fault prompt again instead.
    if (!said_) console_.line("ondulor: " + what);
    said_ = true;
}

bool SpoolFileSink::create_file() {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        fault("cannot create a print job file in " + folder_.string() + ": " + ec.message());
        return false;
    }
    // Neither a job's file nor its preview that exists already, whoever made
    // it, is ever touched.
    file_ = KeptFile::create_numbered({folder_, "job-", ".prn", ".png"}, next_number_);
    if (!file_.is_open()) {
        fault("cannot create a print job file in " + folder_.string() + ": " + error_text(file_.error_number()));
        return false;
    }
    job_file_ = file_.path();
    next_number_ = file_.number() + 1;
    return true;
}

bool SpoolFileSink::take(std::uint8_t byte) {
    if (!file_.is_open() && !create_file()) return false;
    file_.forget_fault();  // a byte sent again after Retry
    if (file_.write(std::span(&byte, 1))) return true;
    fault("cannot write the print job " + file_.partial().string() + ": " + error_text(file_.error_number()));
    return false;
}

void SpoolFileSink::close_job(bool complete) {
    if (!file_.is_open()) return;
    const std::filesystem::path partial = file_.partial();
    if (!complete) {
        if (!file_.keep_incomplete()) {
            fault("cannot write the print job " + partial.string() + ": " + error_text(file_.error_number()));
            return;
        }
        console_.line("ondulor: the print job was cut off; what it sent is kept as " + partial.string());
        return;
    }
    if (auto error = file_.commit()) {
        fault("the print job " + partial.string() + " cannot be kept: " + *error);
        return;
    }
    // Another program may have taken the number meanwhile: the job has the next free one.
    job_file_ = file_.path();
    if (file_.number() >= next_number_) next_number_ = file_.number() + 1;
    write_preview();
    console_.notice(job_file_.string() + " written");
}

void SpoolFileSink::write_preview() {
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
}

}  // namespace ondulor
