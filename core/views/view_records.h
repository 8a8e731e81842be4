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

// What draw_view draws next, by the numbers of the view routine's modes.
enum class ViewMode : std::int16_t {
    main_in_place = 0,  // the main view's inside redrawn on the page being shown
    main = 1,           // one frame of the main view
    history = 2,        // the stored densities of the run
    curve = 4,          // the time plot or the spectrum
};

struct PageState {
    std::int16_t active_page = 0;  // the page drawn next
    std::int16_t visual_page = 0;
    std::int16_t frame_build = 0;  // 1: the main view rebuilds its static frame next time
    ViewMode view_mode = ViewMode::main;
    std::int16_t history_pass = 0;

    std::int16_t other_page() const { return static_cast<std::int16_t>(1 - active_page); }

    // The page just drawn is shown; the other one is drawn next. The caller
    // shows visual_page on the screen.
    void flip() {
        visual_page = active_page;
        active_page = other_page();
    }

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
