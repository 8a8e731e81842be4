#pragma once
// What a run shows besides the wave function: the density the views draw,
// the current width, the decay of the bound state with its sampled history,
// the reflection and transmission probabilities, and the zoom of the paused
// density.
#include "app/state.h"
#include "shell/graphics.h"

namespace ondulor {

// A read-out value as the screen shows every one: exponent form, 9
// characters with 2 decimals, such as 1.50e+002.
void write_readout(ReadoutText& text, double value);

// Every frame, after the time: density[i] = |ψ_i|² (0 below 1e-30),
// density_max, and the current width. The bound-state decay then moves its
// window to the front; the two slits superpose their two waves instead.
void update_density(ProgramState& state);

// Two slits: density = |a + b|² and potential_ev = |a|² + |b|² of the two
// copies of ψ shifted by ± slit_shift grid steps (0 where not above 1e-25).
void superpose_slit_waves(FieldArrays& fields, const SimulationGrid& grid, const SlitSetup& slits);

// Bound-state decay, right after the frame's propagation: the probability
// that has left the well into readout_extra, and the history sample taken
// at the time of the frame before.
void decay_bookkeeping(DecayHistory& history, ReadoutTexts& readouts, const DecaySetup& well, const FieldArrays& fields,
                       double time_ns);
// The same from the probability p still inside the well, however found.
void record_decay(DecayHistory& history, ReadoutTexts& readouts, double p, double time_ns);

struct ScatteringProbabilities {
    double reflection = 0.0;
    double centre = 0.0;
    double transmission = 0.0;
};

// Split at the central region of RegionBounds, with the small terms zeroed.
ScatteringProbabilities scattering_probabilities(const WaveFunction& psi, std::int16_t n,
                                                 const RegionBounds& regions);

// The shares of what lies left of the region, in it and right of it, with
// the same small terms zeroed; they add up to 1.
ScatteringProbabilities scattering_shares(double left, double centre, double right);

// The probability line under the read-outs, on both pages.
void show_scattering(GraphicsSurface& g, ReadoutTexts& readouts, const ScatteringProbabilities& p);

// Rescales the shown density so that its peak fills the plot (zoom in) or
// undoes that (zoom out). A density that is 0 everywhere stays as it is.
void zoom_density(ProgramState& state, bool zoom_in);

}  // namespace ondulor
