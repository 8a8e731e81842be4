#pragma once
// The numbers of one frame of a run, as a front end shows them beside its
// pictures: where the packet is and how wide, its momentum and energy with
// their spreads, how much of it is left, and for the processes with a
// central region how it divides there. Plain values, copied freely: a
// replay keeps one with every picture.
#include <string_view>

#include "numerics/fine_grid.h"

namespace ondulor {

struct FrameNumbers {
    long frame = 0;         // 0: the run's first picture, then one per completed frame
    double time_ns = 0.0;   // the time the read-out line shows
    double norm = 0.0;      // Σ|ψ|² over the shown grid's points
    double norm_start = 0.0;  // the same at the run's start, so that the norm reads as a share of it
    double mean_x = 0.0;    // ⟨x⟩ in Å (0 without a norm)
    PacketMeasurements packet;  // grid points, ⟨k⟩, Δx, Δk, ⟨H⟩ and ΔH on the grid that computes the run
    // Reflection, transmission and what is inside the central region; they
    // mean something only for the processes that have one.
    bool has_regions = false;
    double reflection = 0.0;
    double transmission = 0.0;
    double inside = 0.0;
    std::string_view grid_name = "described";  // always a literal: "described" or "fine"
};

}  // namespace ondulor
