#include "app/time_loop.h"

#include <algorithm>
#include <numbers>
#include <string_view>

#include "app/fine_run.h"
#include "app/observables.h"
#include "app/run.h"
#include "numerics/spectrum.h"
#include "shell/keyboard.h"
#include "views/key_line.h"
#include "views/view.h"

namespace ondulor {

namespace {

// Where the loop stands. Each station is one function that does its part of
// the run and names the station that follows.
enum class Station {
    frame,         // propagate, poll, then complete the frame
    completion,    // end test, time, read-outs, density, particle, drawing
    pause_entry,   // show the last frame, the probabilities and the key line
    pause,         // wait for a key while paused or ended, and act on it
    zoom,          // rescale the density or restore it, and redraw
    main_view,     // F2 from a view: the main view again, as it was
    history,       // the "total" view
    time_plot,     // the decay probability over time (bound-state decay)
    spectrum,      // the momentum spectrum of a part of space (resonance tunnelling)
    leave,         // Esc, or no keyboard any more: back to the dialog
};

// The key lines of the run, by what they offer.
namespace line {
constexpr std::int16_t running = 1;
constexpr std::int16_t paused = 2;
constexpr std::int16_t ended = 3;
constexpr std::int16_t paused_zoomed = 7;
constexpr std::int16_t ended_zoomed = 8;
constexpr std::int16_t history_paused = 10;
constexpr std::int16_t history_paused_zoomed = 11;
constexpr std::int16_t history_ended = 12;
constexpr std::int16_t history_ended_zoomed = 13;
constexpr std::int16_t special_paused = 14;  // bound-state decay and resonance tunnelling
constexpr std::int16_t special_paused_zoomed = 15;
constexpr std::int16_t time_plot = 17;
constexpr std::int16_t spectrum = 18;
}  // namespace line

constexpr std::int16_t esc_char = 27;
constexpr std::int16_t space_char = 32;

constexpr float history_angle_wrap = 1.59f;
constexpr float history_turn = std::numbers::pi_v<float> / 8.0f;  // one Space in the history view

// The loop's own record: what it remembers from station to station during
// one run. Nothing outside the loop reads it.
struct TimeLoopState {
    bool stopped = false;       // the run has ended by itself; F1 no longer resumes it
    bool zoomed = false;        // the paused main view shows the rescaled density
    bool flip_pending = false;  // a curve view was drawn; the next main view first flips the pages
    bool redraw_twice = false;  // on the way back from the history view the main view is drawn twice
    bool history_key_was_f4 = false;
    std::int16_t special_entries = 0;  // time-plot or spectrum requests since the last frame
    std::int16_t saved_page = 0;       // the active page at the first of them
    SpectrumCurve spectrum;
    FrameNumbers numbers;  // of the frame drawn last, for the trace and the front end
};

// A key as the polls give it: scan code and character code, both 0 for none.
struct Key {
    std::int16_t scan = 0;
    std::int16_t ch = 0;
};

bool has_special_view(ProcessKind kind) {
    return kind == ProcessKind::bound_state_decay || kind == ProcessKind::resonance_tunnelling;
}

void key_line(ProgramState& s, RunServices& r, std::int16_t k) { show_key_line(r.g, s.key_lines, k, s.process); }

// The main view (a frame, redrawn in place, or the history) with the arrays
// of this process; process 2 draws the picture turned by a quarter, so its
// arrays change roles.
void draw_main(ProgramState& s, RunServices& r, ViewMode mode) {
    FieldArrays& f = s.fields;
    s.pages.view_mode = mode;
    ViewRecords records = view_records(s, s.particle.particle_x);
    if (s.process == ProcessKind::two_slits) {
        draw_view(r.g, records, f.plot_x, f.density, f.plot_x, f.potential_ev, s.grid.shown_points, s.process);
    } else {
        draw_view(r.g, records, f.density, f.plot_x, f.potential_ev, f.plot_x, s.grid.shown_points, s.process);
    }
    s.pages.view_mode = ViewMode::main;
}

// A curve view within ranges of its own; the main view that follows it
// builds its frame anew.
void draw_curve(ProgramState& s, RunServices& r, const PlotRanges& ranges, ViewArray values, ViewArray abscissa,
                std::int16_t n) {
    s.pages.view_mode = ViewMode::curve;
    ViewRecords records = view_records(s, s.particle.particle_x);
    records.ranges = ranges;
    draw_view(r.g, records, values, abscissa, values, abscissa, n, s.process);
    s.pages.frame_build = 1;
    s.pages.view_mode = ViewMode::main;
}

// The time plot's ranges: time along x, the logarithm of the probability
// along y, from the last sample up to 0. A plot needs a range: the first
// pause can come before any time has passed, or before anything has left
// the well (the last sample exactly 0).
PlotRanges time_plot_ranges(const ProgramState& s) {
    const DecayHistory& history = s.decay_history;
    const float last =
        history.sample_count > 0 ? history.decay_log[static_cast<std::size_t>(history.sample_count)] : 0.0f;
    PlotRanges ranges;
    ranges.x_max = static_cast<float>(std::max(s.run.time_ns, s.grid.dt * time_unit_ns));
    ranges.x_min = 0.0f;
    ranges.y_max = 0.0f;
    ranges.y_min = last < 0.0f ? last : -1e-6f;
    return ranges;
}

// The spectrum of the part of space that spectrum_part names, in the curve view.
void show_spectrum(ProgramState& s, RunServices& r, SpectrumCurve& curve) {
    const SimulationGrid& grid = s.grid;
    PlotRanges ranges;
    compute_spectrum(s.fields.psi.im, s.fields.psi.re, grid.n_points, grid.log2_points, grid.extent, s.regions, curve,
                     ranges);
    draw_curve(s, r, ranges, curve.intensity, curve.wave_number, grid.n_points);
}

void erase_scattering_line(RunServices& r) {
    for (std::int16_t page = 0; page <= 1; ++page) {
        set_active_page(r.g, page);
        move_to(r.g, 75, 44);
        set_color(r.g, 0);
        draw_text(r.g, std::string_view("                                                    "), 52);
    }
}

// The key line of the paused or ended main view, after a zoom and after printing.
void main_view_key_line(ProgramState& s, RunServices& r, const TimeLoopState& loop) {
    if (loop.stopped) {
        key_line(s, r, loop.zoomed ? line::ended_zoomed : line::ended);
        key_line(s, r, terminated_line);
    } else if (has_special_view(s.process)) {
        key_line(s, r, loop.zoomed ? line::special_paused_zoomed : line::special_paused);
    } else {
        key_line(s, r, loop.zoomed ? line::paused_zoomed : line::paused);
    }
}

void history_key_line(ProgramState& s, RunServices& r, const TimeLoopState& loop) {
    const bool zoomed = s.history.history_zoom != 0;
    if (loop.stopped) {
        key_line(s, r, zoomed ? line::history_ended_zoomed : line::history_ended);
        key_line(s, r, terminated_line);
    } else {
        key_line(s, r, zoomed ? line::history_paused_zoomed : line::history_paused);
    }
}

// Repeated time-plot or spectrum requests in one pause draw on the same page.
void enter_special_view(ProgramState& s, TimeLoopState& loop) {
    ++loop.special_entries;
    if (loop.special_entries == 1) loop.saved_page = s.pages.active_page;
    s.pages.active_page = loop.saved_page;
}

// After a curve view the pages are flipped before the main view is drawn again.
void flip_if_pending(ProgramState& s, RunServices& r, TimeLoopState& loop) {
    if (!loop.flip_pending) return;
    loop.flip_pending = false;
    s.pages.flip();
    set_visual_page(r.g, s.pages.visual_page);
}

// F1 from a view: back to the main view and on with the run.
Station resume_from_view(ProgramState& s, RunServices& r) {
    s.pages.frame_build = 1;
    key_line(s, r, line::running);
    return Station::completion;
}

// Waits for a key; false when the keyboard is gone instead (it may have gone
// while printing).
bool poll(RunServices& r, Key& key) {
    if (r.keys.gone()) return false;
    for (;;) {
        read_key_nowait(r.keys, key.scan, key.ch);
        if (key.scan != 0 || key.ch != 0) return true;
        if (r.keys.gone()) return false;
        r.keys.idle();
    }
}

// The keys of the time plot and of the spectrum (where F9 shows the next part).
Station curve_view_keys(ProgramState& s, RunServices& r, const TimeLoopState& loop, std::int16_t shown_line) {
    for (;;) {
        Key key;
        if (!poll(r, key) || key.ch == esc_char) return Station::leave;
        if (key.scan == scan::f2) return Station::main_view;  // redrawn on the page being shown
        if (key.scan == scan::f1 && !loop.stopped) return resume_from_view(s, r);
        if (key.scan == scan::f9 && shown_line == line::spectrum) return Station::spectrum;
        if (key.scan == scan::f3) {
            r.print_screen();
            key_line(s, r, shown_line);
        }
    }
}

// --- The stations ------------------------------------------------------------

Station frame(ProgramState& s, RunServices& r, TimeLoopState& loop) {
    propagate_frame(s);
    s.regions.spectrum_part = -1;
    loop.special_entries = 0;
    Key key;
    read_key_nowait(r.keys, key.scan, key.ch);
    if (r.keys.gone()) return Station::leave;
    if (key.scan == scan::f1 || loop.stopped) return Station::pause_entry;
    if (key.ch == esc_char) return Station::leave;
    return Station::completion;
}

Station completion(ProgramState& s, RunServices& r, TimeLoopState& loop) {
    if (complete_frame(s) == FrameEnd::run_ended) {
        // The frame's new state is not drawn: the last picture stays.
        key_line(s, r, line::ended);
        key_line(s, r, terminated_line);
        loop.stopped = true;
        return Station::pause_entry;
    }
    measure_frame_numbers(s, loop.numbers.frame + 1, loop.numbers.norm_start, loop.numbers);
    if (r.trace) r.trace->frame(s, loop.numbers);
    draw_main(s, r, ViewMode::main);
    // After the drawing: its flip showed the frame before.
    r.g.raster.frame_measured(loop.numbers);
    return Station::frame;
}

Station pause_entry(ProgramState& s, RunServices& r, TimeLoopState& loop) {
    loop.zoomed = false;
    loop.flip_pending = false;
    s.pages.visual_page = s.pages.other_page();  // the frame drawn last
    set_visual_page(r.g, s.pages.visual_page);
    if (has_central_region(s.process)) show_scattering(r.g, s.readouts, run_scattering(s));
    if (!loop.stopped) key_line(s, r, has_special_view(s.process) ? line::special_paused : line::paused);
    return Station::pause;
}

Station pause(ProgramState& s, RunServices& r, TimeLoopState& loop) {
    for (;;) {
        Key key;
        if (!poll(r, key)) return Station::leave;
        if (key.scan == scan::f1) {
            if (loop.stopped) continue;  // an ended run cannot go on
            key_line(s, r, line::running);
            if (has_central_region(s.process)) erase_scattering_line(r);
            return Station::completion;
        }
        if (key.ch == esc_char) return Station::leave;
        if (key.scan == scan::f4) return Station::zoom;
        if (key.scan == scan::f5) {
            s.history.history_zoom = 0;
            s.pages.history_pass = 1;
            s.history.view_angle = std::numbers::pi_v<float> / 4.0f;
            loop.history_key_was_f4 = false;
            return Station::history;
        }
        if (key.scan == scan::f3) {
            r.print_screen();
            main_view_key_line(s, r, loop);
        } else if (key.scan == scan::f6 && s.process == ProcessKind::bound_state_decay) {
            return Station::time_plot;
        } else if (key.scan == scan::f9 && s.process == ProcessKind::resonance_tunnelling) {
            return Station::spectrum;
        }
    }
}

Station zoom(ProgramState& s, RunServices& r, TimeLoopState& loop) {
    flip_if_pending(s, r, loop);
    zoom_density(s, !loop.zoomed);
    draw_main(s, r, ViewMode::main_in_place);
    loop.zoomed = !loop.zoomed;
    main_view_key_line(s, r, loop);
    return Station::pause;
}

// The main view as the pause left it (zoomed or not), without rescaling:
// after a curve view redrawn in place on the page being shown; from the
// history view drawn twice, once on each page, with a flip due.
Station main_view(ProgramState& s, RunServices& r, TimeLoopState& loop) {
    flip_if_pending(s, r, loop);
    if (!loop.redraw_twice) {
        draw_main(s, r, ViewMode::main_in_place);
    } else {
        draw_main(s, r, ViewMode::main);
        loop.flip_pending = true;
        loop.redraw_twice = false;
        draw_main(s, r, ViewMode::main);
    }
    // The frame build has cleared the probability line of the pause; it
    // belongs to the paused or ended main view, on the screen and on paper.
    if (has_central_region(s.process)) show_scattering(r.g, s.readouts, run_scattering(s));
    main_view_key_line(s, r, loop);
    return Station::pause;
}

Station history(ProgramState& s, RunServices& r, TimeLoopState& loop) {
    HistoryView& history = s.history;
    draw_main(s, r, ViewMode::history);
    if (s.pages.history_pass == 2 || loop.history_key_was_f4) history_key_line(s, r, loop);
    for (;;) {
        Key key;
        if (!poll(r, key) || key.ch == esc_char) return Station::leave;
        if (key.scan == scan::f2) {
            s.pages.frame_build = 1;
            loop.redraw_twice = true;
            return Station::main_view;
        }
        if (key.scan == scan::f1 && !loop.stopped) return resume_from_view(s, r);
        if (key.scan == scan::f4) {
            history.history_zoom = static_cast<std::int16_t>(1 - history.history_zoom);
            loop.history_key_was_f4 = true;
            return Station::history;
        }
        if (key.ch == space_char) {
            history.view_angle += history_turn;
            if (history.view_angle > history_angle_wrap) history.view_angle = 0.0f;
            loop.history_key_was_f4 = false;
            return Station::history;
        }
        if (key.scan == scan::f3) {
            r.print_screen();
            history_key_line(s, r, loop);
        }
    }
}

Station time_plot(ProgramState& s, RunServices& r, TimeLoopState& loop) {
    const DecayHistory& history = s.decay_history;
    enter_special_view(s, loop);
    loop.flip_pending = true;
    draw_curve(s, r, time_plot_ranges(s), history.decay_log, history.decay_time, history.sample_count);
    key_line(s, r, line::time_plot);
    return curve_view_keys(s, r, loop, line::time_plot);
}

Station spectrum(ProgramState& s, RunServices& r, TimeLoopState& loop) {
    loop.flip_pending = true;
    enter_special_view(s, loop);
    ++s.regions.spectrum_part;
    if (s.regions.spectrum_part > 3) s.regions.spectrum_part = 0;
    show_spectrum(s, r, loop.spectrum);
    key_line(s, r, line::spectrum);
    return curve_view_keys(s, r, loop, line::spectrum);
}

Station visit(Station station, ProgramState& s, RunServices& r, TimeLoopState& loop) {
    switch (station) {
        case Station::frame: return frame(s, r, loop);
        case Station::completion: return completion(s, r, loop);
        case Station::pause_entry: return pause_entry(s, r, loop);
        case Station::pause: return pause(s, r, loop);
        case Station::zoom: return zoom(s, r, loop);
        case Station::main_view: return main_view(s, r, loop);
        case Station::history: return history(s, r, loop);
        case Station::time_plot: return time_plot(s, r, loop);
        case Station::spectrum: return spectrum(s, r, loop);
        case Station::leave: break;
    }
    return Station::leave;
}

}  // namespace

void run_time_loop(ProgramState& s, RunServices& r) {
    if (r.trace) r.trace->begin_run();
    draw_main(s, r, ViewMode::main);
    key_line(s, r, line::running);
    show_process_title(r.g, s.key_lines, s.process);
    // The next flip shows the initial state: a run's first picture.
    r.g.raster.run_started();

    TimeLoopState loop;
    measure_frame_numbers(s, 0, 0.0, loop.numbers);
    r.g.raster.frame_measured(loop.numbers);
    Station station = Station::frame;
    while (station != Station::leave) station = visit(station, s, r, loop);
    r.g.raster.run_ended();
}

}  // namespace ondulor
