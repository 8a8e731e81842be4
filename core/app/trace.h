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
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "app/state.h"

namespace ondulor {

inline constexpr const char* trace_header =
    "run,process,frame,time_ns,width_now,density_max,norm,mean_x,decay_probability,reflectivity,"
    "transmissivity,particle_x,inside_probability,grid_points,mean_p,delta_x,delta_p,energy_mean,energy_spread";

class FrameTrace {
public:
    // Creates or truncates the file and writes the header; on failure
    // returns nothing and says why in `error`.
    static std::unique_ptr<FrameTrace> open(const std::string& path, std::string& error);
    FrameTrace(const FrameTrace&) = delete;
    FrameTrace& operator=(const FrameTrace&) = delete;
    ~FrameTrace();

    // A new run begins: its frames count from 1 again.
    void begin_run();
    // The row of a completed frame; nothing is allocated.
    void frame(const ProgramState& state);

private:
    explicit FrameTrace(std::FILE* file) : file_(file) {}
    std::FILE* file_ = nullptr;
    long run_ = 0;
    long frame_ = 0;
};

}  // namespace ondulor
