/*
 * Turns the raster's notifications into calls on a GifWriter: a page flip inside a run adds the
 * visual page, and the end of the run rewrites that picture as the page then stands and holds it
 * longer. The recorder registers with the raster once it is built and unregisters before closing
 * the file, so the raster must outlive it. The first failure sets failed_ and goes to the console;
 * no picture is added after it.
 */
#include "recording/run_recorder.h"

namespace ondulor {

std::unique_ptr<RunRecorder> RunRecorder::open(Raster& raster, const std::filesystem::path& path, Console& console,
                                               std::string& error) {
    KeptFile file = KeptFile::create(path, {.replace = true, .buffer_bytes = 64 * 1024});
    auto writer = GifWriter::create(std::move(file), recording_frames_per_second, GifWriter::IfCut::keep, error);
    if (!writer) return nullptr;
    auto recorder = std::unique_ptr<RunRecorder>(new RunRecorder(raster, console, std::move(writer)));
    raster.add_observer(recorder.get());
    return recorder;
}

RunRecorder::RunRecorder(Raster& raster, Console& console, std::unique_ptr<GifWriter> writer)
    : raster_(raster), console_(console), writer_(std::move(writer)) {}

RunRecorder::~RunRecorder() {
    raster_.remove_observer(this);
    finish();
}

void RunRecorder::fail(const std::string& why) {
    if (failed_) return;
    failed_ = true;
    const std::filesystem::path& partial = writer_->partial();
    const bool kept = partial != writer_->path() && std::filesystem::exists(partial);
    console_.line("ondulor: recording stopped: " + why +
                  (kept ? "; what was recorded is kept as " + partial.string() : std::string()));
}

void RunRecorder::add(const PagePixels* picture) {
    if (!picture || failed_) return;
    if (!writer_->add(*picture)) {
        // The reason is known once the file is closed.
        if (auto why = writer_->finish()) fail(*why);
    }
}

void RunRecorder::visual_page_changed() {
    if (!in_run_) return;
    add(&raster_.page(raster_.visual_page()));
    shown_any_ = true;
}

void RunRecorder::run_started() {
    in_run_ = true;
    shown_any_ = false;
    any_run_ = true;
}

void RunRecorder::run_ended() {
    if (!in_run_) return;
    in_run_ = false;
    // A run without a flip has no picture of its own, and replace_last() would then overwrite the
    // last picture of the run before.
    if (failed_ || !shown_any_) return;
    writer_->replace_last(raster_.page(raster_.visual_page()));
    writer_->hold(run_end_hold_seconds);
}

bool RunRecorder::finish() {
    if (finished_) return !failed_;
    finished_ = true;
    // A run still open is ended first, so its last picture is brought up to date and held before
    // the file is closed.
    run_ended();
    const auto why = writer_->finish();
    if (why) {
        fail(*why);
    } else if (!any_run_) {
        console_.line("ondulor: no run was recorded in " + writer_->path().string());
    }
    return !failed_;
}

}  // namespace ondulor
