#pragma once
// The records of a run that the views draw from: which page is drawn and
// which shown, what the view routine draws next, the history view's frame
// count and angle, the read-out texts and the hints for the legends. The
// main program owns one of each for the whole program run.
#include <array>
#include <cstddef>
#include <cstdint>

namespace ondulor {

// A run stores at most this many frames of density curves for the history view.
inline constexpr std::size_t history_frames = 500;

struct HistoryView {
    std::int16_t frame_count = 1;  // frames run so far, at most history_frames
    float view_angle = 0.0f;       // rotation of the history view, radians
    std::int16_t history_zoom = 0;
};

struct PageState {
    std::int16_t active_page = 0;
    std::int16_t visual_page = 0;
    std::int16_t frame_build = 0;  // 1: the main view rebuilds its static frame next time
    std::int16_t view_mode = 1;    // 1 main, 0 main redrawn in place, 2 history, 4 curve view
    std::int16_t history_pass = 0;

    // A run starts drawing on page 1 with a fresh frame.
    void begin_run() {
        active_page = 1;
        frame_build = 1;
    }
};

using ReadoutText = std::array<char, 20>;

struct ReadoutTexts {
    ReadoutText readout_time{};
    ReadoutText readout_second{};
    ReadoutText readout_energy{};
    ReadoutText readout_extra{};
    std::int16_t readout_mode = 1;  // 1 "Current width", 2 "Initial width", 3 "Distance"
};

struct DrawingHints {
    float slit_distance = 0.0f;  // process 2 only
    float slit_width = 0.0f;
    float slit_extent = 0.0f;
    float energy_level = 0.0f;  // eV of the density curve's base line
};

}  // namespace ondulor
