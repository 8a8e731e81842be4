#pragma once
// A printer sink that spools each job into a new file, printout/job-NNNN.prn,
// never overwriting, with a preview written beside it.
#include <filesystem>

#include "platform/console.h"
#include "platform/kept_file.h"
#include "platform/printer_sink.h"

namespace ondulor {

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
    void write_preview();

    std::filesystem::path folder_;
    Console& console_;
    JobPreview* preview_;
    std::filesystem::path job_file_;
    KeptFile file_;  // the current job's, open from its first byte to its end
    int next_number_ = 1;
    bool said_ = false;  // a fault of this job has been said
};

}  // namespace ondulor
