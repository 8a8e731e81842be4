#pragma once
// The curve view: a single curve in a framed graph with a title, drawn in
// place of the main view while a run is paused — the time plot of the
// bound-state decay (kind 6) and the spectrum of one part of space in the
// resonance tunnelling (kind 7).
#include <array>
#include <cstdint>
#include <string_view>

#include "views/main_view.h"

namespace ondulor {

inline constexpr std::string_view time_plot_title = "The probability of particle location in the potential well";

// By spectrum_part 0 … 3: the whole area, the left, central and right part.
inline constexpr std::array<std::string_view, 4> spectrum_titles = {
    " Spectrum of the whole area ",
    "  Spectrum of the left part ",
    "Spectrum of the central part",
    " Spectrum of the right part ",
};

// view_mode 4: draws the graph of curve_a over axis_a within the ranges the
// caller set on the hidden page and shows it. The main view's plot
// rectangle is kept.
void draw_curve_view(GraphicsSurface& g, ViewRecords& records, const ViewCurves& curves, ProcessKind kind);

}  // namespace ondulor
