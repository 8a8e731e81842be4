#pragma once
// The numbers panel: the numbers of the frame shown (numbers/frame_numbers.h)
// as a student reads them beside the picture, ⟨x⟩ and Δx in Å, ⟨p⟩ and Δp in
// 1/Å with ħ = 1, so that Δx·Δp stands against its least value 0.5, ⟨E⟩ ± ΔE
// in eV, the norm as a share of the run's start, R, T and the share inside
// for the processes with a central region, the frame, its time and the grid.
// The window draws it in the screen font into a picture of its own (never
// into the pages); the browser shows the same lines as text.
#include <array>
#include <string_view>

#include "numerics/frame_numbers.h"
#include "platform/font_file.h"
#include "viewer/letterbox.h"
#include "viewer/message_overlay.h"

namespace ondulor {

// The least value of Δx·Δp in these units.
inline constexpr double least_uncertainty = 0.5;

// Δx·Δp of the frame.
constexpr double uncertainty_product(const FrameNumbers& n) { return n.packet.delta_x * n.packet.delta_p; }

// How the panel's few signs are written: in the screen font, which holds
// ASCII only, as codes that panel_face() draws (and "A" for Å, as the
// program's own screens write it), or as UTF-8 for the browser.
enum class PanelLetters { screen_font, unicode };

// The panel's lines, '\n' apart, written into `out`; returns the text, which
// a NUL ends in `out`.
// Every line of the screen form is at most panel_columns characters long.
inline constexpr int panel_columns = 14;
using PanelText = std::array<char, 768>;
std::string_view write_numbers_panel(const FrameNumbers& numbers, PanelLetters letters, PanelText& out);

// The screen face with the panel's signs (Δ, ⟨, ⟩, ±, ·) added at the codes
// write_numbers_panel uses for them: made once for a face, not per frame.
FontFace panel_face(const FontFace& screen);

// Where the panel goes in an output out_w × out_h pixels showing the page
// letterboxed: beside the picture, in the right margin (a wide output) or
// the bottom one (a tall output), when one holds it, at the largest whole
// scale up to the messages' that fits; else over the picture's right edge
// from the first row below the read-outs down, at the messages' scale, where
// the plot of every process leaves room beside it, above the replay's mark.
MessagePlace place_panel(int out_w, int out_h, int panel_w, int panel_h);

// The output pixels a panel or a message covers.
PictureRect covered(const MessagePlace& place, int w, int h);
constexpr bool overlap(const PictureRect& a, const PictureRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace ondulor
