#pragma once
// The data trace: one CSV row per completed frame of every run, for teachers
// who want the numbers behind the pictures and for outside checks. The
// columns are a contract and stay exactly as they are:
//   run,process,frame,time_ns,width_now,density_max,norm,mean_x,
//   decay_probability,reflectivity,transmissivity,particle_x,
//   inside_probability,grid_points,mean_p,delta_x,delta_p,energy_mean,
//   energy_spread
// The last six are measured on whichever grid computes the run: its points,
// the mean wave number and its spread in 1/Å (positive toward larger x),
// the width Δx in Å (Δx·Δp ≥ 0.5 is the uncertainty relation in these
// units), and the mean energy and its spread in eV.
// Integers are written plain, reals with 17 significant digits; a column
// that means nothing for the process is empty.
#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "app/state.h"
#include "numerics/frame_numbers.h"
#include "platform/console.h"
#include "platform/kept_file.h"

namespace ondulor {

inline constexpr const char* trace_header =
    "run,process,frame,time_ns,width_now,density_max,norm,mean_x,decay_probability,reflectivity,"
    "transmissivity,particle_x,inside_probability,grid_points,mean_p,delta_x,delta_p,energy_mean,energy_spread";

// Where the rows go. A trace on disk is written as it goes under its partial
// name (trace.csv.part) and takes its own name when the program ends, so a
// cut trace never looks whole. The browser's trace lives in the page's memory
// and is read by the page while it grows, so it is written in place.
enum class TracePlace { kept, in_place };

class FrameTrace {
public:
    // Makes the file and writes the header; on failure returns nothing and
    // says why in `error`. Write faults later are said on `console` at once.
    static std::unique_ptr<FrameTrace> open(const std::string& path, Console& console, std::string& error,
                                            TracePlace place = TracePlace::kept);
    FrameTrace(const FrameTrace&) = delete;
    FrameTrace& operator=(const FrameTrace&) = delete;
    // Finishes the trace when finish() was not called.
    ~FrameTrace();

    // A new run begins: its frames count from 1 again.
    void begin_run();
    // The row of a completed frame, written at once; nothing is allocated.
    // After a write fault (said once) the trace takes no more rows and the
    // run goes on. The numbers are the frame's as measure_frame_numbers
    // gives them (measured once, for the trace and the front end).
    void frame(const ProgramState& state, const FrameNumbers& numbers);
    // Gives the complete trace its name; false (said) when it is not whole.
    bool finish();
    // A row or the file itself could not be written.
    bool failed() const { return failed_; }
    // At most this many bytes in all (0: no bound), for a trace kept in
    // memory. The row that would pass the bound is not written, and neither
    // is any after it; the console says so once, with the run and frame.
    void limit_bytes(std::size_t max_bytes) { max_bytes_ = max_bytes; }
    bool full() const { return full_; }

private:
    FrameTrace(KeptFile file, Console& console) : file_(std::move(file)), console_(console) {}
    void row(const ProgramState& state, const FrameNumbers& numbers);
    void write_row();
    void real(double value);
    void integer(long value);
    void empty();

    KeptFile file_;
    Console& console_;
    std::array<char, 1024> text_{};  // the row being made
    std::size_t length_ = 0;
    long run_ = 0;
    long frame_ = 0;
    bool failed_ = false;
    bool finished_ = false;
    std::size_t written_ = 0;    // bytes so far, header included
    std::size_t max_bytes_ = 0;  // 0: no bound
    bool full_ = false;
};

}  // namespace ondulor
