/*
 * Builds one comma-separated row per completed frame and writes it to a file that begins with a
 * header. A row grows in the shared buffer text_, with length_ as its end: row starts it, the
 * small append methods extend it, and write_row closes and writes it. begin_run has to come before
 * a run's frames, because it sets the numbers that identify them. A write fault or a reached size
 * bound stops the recording but not the program, and finish settles which name the file is kept
 * under.
 */
#include "app/trace.h"

#include <algorithm>
#include <cstdio>

#include "app/observables.h"
#include "app/setup_classical.h"

namespace ondulor {

// Null is returned only when the file cannot be created. If the header fails to write, the caller
// still gets an object, already marked failed, whose frame calls do nothing.
std::unique_ptr<FrameTrace> FrameTrace::open(const std::string& path, Console& console, std::string& error,
                                             TracePlace place) {
    // The name was given on the command line: a trace of an earlier run that
    // stands there is replaced when this one is complete.
    KeptFile file = KeptFile::create(path, {.replace = true, .in_place = place == TracePlace::in_place});
    if (!file.is_open()) {
        error = "cannot write the trace file '" + path + "': " + error_text(file.error_number());
        return nullptr;
    }
    auto trace = std::unique_ptr<FrameTrace>(new FrameTrace(std::move(file), console));
    // A full disk is a write fault like any later one: said, and the program goes on.
    const std::string_view header = trace_header;
    std::copy(header.begin(), header.end(), trace->text_.begin());
    trace->length_ = header.size();
    trace->write_row();
    return trace;
}

FrameTrace::~FrameTrace() { finish(); }

// Safe to repeat: the destructor calls it again after an explicit call, and the second call only
// returns the first result. A trace that stopped because it was full is still committed, since
// full_ is not a failure.
bool FrameTrace::finish() {
    if (finished_) return !failed_;
    finished_ = true;
    if (failed_) {
        // Said at the fault; what was written before it is kept under the name that says so.
        file_.keep_incomplete();
        return false;
    }
    if (auto error = file_.commit()) {
        console_.line("ondulor: the trace is not kept: " + *error);
        failed_ = true;
    }
    return !failed_;
}

void FrameTrace::begin_run() {
    ++run_;
    frame_ = 0;
}

void FrameTrace::real(double value) {
    // Seventeen significant digits let a double be read back exactly; 0.1 becomes
    // ",0.10000000000000001".
    const int n = std::snprintf(text_.data() + length_, text_.size() - length_, ",%.17g", value);
    // snprintf returns the length it needed, not what fitted, so the clamp keeps length_ inside
    // the buffer with one place left for the newline.
    if (n > 0) length_ = std::min(text_.size() - 1, length_ + static_cast<std::size_t>(n));
}

void FrameTrace::integer(long value) {
    const int n = std::snprintf(text_.data() + length_, text_.size() - length_, ",%ld", value);
    if (n > 0) length_ = std::min(text_.size() - 1, length_ + static_cast<std::size_t>(n));
}

void FrameTrace::empty() {
    if (length_ + 1 < text_.size()) text_[length_++] = ',';
}

void FrameTrace::frame(const ProgramState& state, const FrameNumbers& numbers) {
    if (failed_ || finished_ || full_) return;
    // Counted before the row is built, so that a message from write_row names the frame that was
    // lost.
    ++frame_;
    row(state, numbers);
    write_row();
}

void FrameTrace::write_row() {
    text_[length_++] = '\n';
    // The newline counts too, and a row that does not fit is dropped whole. With a bound of 1000
    // and 950 bytes written, a row of 50 still goes in and one of 51 does not. A bound of 0 means
    // none.
    if (max_bytes_ > 0 && written_ + length_ > max_bytes_) {
        full_ = true;
        constexpr std::size_t mib = 1024 * 1024;
        const std::string bound = max_bytes_ >= mib ? std::to_string(max_bytes_ / mib) + " MiB"
                                                    : std::to_string(max_bytes_) + " bytes";
        console_.line("ondulor: the data trace is full (" + bound + "): it holds the frames before run " +
                      std::to_string(run_) + ", frame " + std::to_string(frame_) + "; later frames are not recorded");
        return;
    }
    written_ += length_;
    if (file_.write(std::string_view(text_.data(), length_))) return;
    failed_ = true;
    const std::string kept = file_.partial() == file_.path()
                                 ? std::string()
                                 : "; the rows before it are kept as " + file_.partial().string();
    const std::string where =
        run_ == 0 ? "before its first row" : "at run " + std::to_string(run_) + ", frame " + std::to_string(frame_);
    console_.line("ondulor: the trace stops " + where + ": " + file_.error() + kept);
}

void FrameTrace::row(const ProgramState& state, const FrameNumbers& numbers) {
    const RunState& run = state.run;
    const ProcessKind process = state.process;
    const int n = std::snprintf(text_.data(), text_.size(), "%ld,%d,%ld", run_, menu_number(process), frame_);
    length_ = n > 0 ? static_cast<std::size_t>(n) : 0;
    real(run.time_ns);
    if (process == ProcessKind::two_slits) {
        empty();
        empty();
    } else {
        real(run.width_now);
        real(run.density_max);
    }
    real(numbers.norm);
    // Without a positive norm the mean position has no meaning, so its column stays blank but
    // keeps its place.
    if (numbers.norm > 0.0) {
        real(numbers.mean_x);
    } else {
        empty();
    }
    if (process == ProcessKind::bound_state_decay) {
        real(state.decay_history.decay_probability);
    } else {
        empty();
    }
    if (numbers.has_regions) {
        real(numbers.reflection);
        real(numbers.transmission);
    } else {
        empty();
        empty();
    }
    if (has_classical_particle(process)) {
        real(state.particle.particle_x);
    } else {
        empty();
    }
    // Last, so that the older columns keep their places: what the pause line
    // counts as neither reflected nor transmitted.
    if (numbers.has_regions) {
        real(numbers.inside);
    } else {
        empty();
    }
    const PacketMeasurements& m = numbers.packet;
    integer(m.grid_points);
    for (const double value : {m.mean_p, m.delta_x, m.delta_p, m.energy_mean, m.energy_spread}) real(value);
}

}  // namespace ondulor
