#include "app/time_loop.h"

#include <cmath>
#include <numbers>
#include <string_view>

#include "app/observables.h"
#include "app/setup_classical.h"
#include "numerics/propagation.h"
#include "numerics/spectrum.h"
#include "shell/keyboard.h"
#include "views/key_line.h"
#include "views/view.h"

namespace ondulor {

namespace {

// Where the loop stands; each station is one piece of the run's control flow.
enum class Station {
    frame,           // propagate, poll, then complete the frame
    completion,      // end test, time, read-outs, density, particle, drawing
    pause_entry,     // show the last frame, the probabilities and the key line
    pause_loop,      // wait for a key while paused or ended
    pause_dispatch,  // handle key_scan / key_char as the pause loop does
    zoom,            // rescale or restore the density, redraw
    history,         // the "total" view
    time_plot,       // the decay probability over time (bound-state decay)
    spectrum,        // the momentum spectrum of a part of space (resonance tunnelling)
    leave,           // Esc: back to the dialog
};

constexpr float history_angle_wrap = 1.59f;
constexpr std::int16_t max_frames = static_cast<std::int16_t>(history_frames);

bool has_central_region(ProcessKind kind) { return kind == 4 || kind == 7 || kind == 8; }
bool has_special_view(ProcessKind kind) { return kind == 6 || kind == 7; }

void key_line(ProgramState& s, RunServices& r, std::int16_t k) { show_key_line(r.g, s.key_lines, k, s.process); }


// The main view with the arrays of this process; process 2 draws the
// picture turned by a quarter, so its arrays change roles.
void draw_main(ProgramState& s, RunServices& r) {
    FieldArrays& f = s.fields;
    ViewRecords records = view_records(s, s.particle.particle_x);
    if (s.process == 2) {
        draw_view(r.g, records, f.plot_x, f.density, f.plot_x, f.potential_ev, s.run.shown_points, s.process);
    } else {
        draw_view(r.g, records, f.density, f.plot_x, f.potential_ev, f.plot_x, s.run.shown_points, s.process);
    }
}

// The spectrum of the part of space that spectrum_part names, in the curve view.
void show_spectrum(ProgramState& s, RunServices& r, SpectrumCurve& curve) {
    const PlotRanges saved = s.ranges;
    const RunState& run = s.run;
    compute_spectrum(s.fields.psi.im, s.fields.psi.re, run.n_points, run.log2_points, run.extent, s.regions, curve,
                     s.ranges);
    s.pages.frame_build = 1;
    s.pages.view_mode = 4;
    ViewRecords records = view_records(s, s.particle.particle_x);
    draw_view(r.g, records, curve.intensity, curve.wave_number, curve.intensity, curve.wave_number, run.n_points,
              s.process);
    s.pages.frame_build = 1;
    s.pages.view_mode = 1;
    s.ranges = saved;
}

void propagate(ProgramState& s) {
    RunState& run = s.run;
    FieldArrays& f = s.fields;
    for (int k = 0; k < run.substeps; ++k) {
        kinetic_step(f.psi.im, f.psi.re, run.n_points, run.log2_points, f.kinetic.kin_cos, f.kinetic.kin_sin);
        if (s.process >= 3)
            potential_step(f.psi.im, f.psi.re, f.potential.pot_cos, f.potential.pot_sin, run.n_points,
                           f.absorber.absorb_on, f.absorber.mask, f.absorber.absorb_start);
    }
}

void erase_scattering_line(RunServices& r) {
    for (std::int16_t page = 0; page <= 1; ++page) {
        set_active_page(r.g, page);
        move_to(r.g, 75, 44);
        set_color(r.g, 0);
        draw_text(r.g, std::string_view("                                                    "), 52);
    }
}

// The key line after a zoom, and after printing from the paused main view.
void zoom_key_line(ProgramState& s, RunServices& r) {
    const RunState& run = s.run;
    if (run.stopped) {
        key_line(s, r, static_cast<std::int16_t>(5 * run.zoomed + 3));
        key_line(s, r, 9);
    } else if (has_special_view(s.process)) {
        key_line(s, r, static_cast<std::int16_t>(run.zoomed + 14));
    } else {
        key_line(s, r, static_cast<std::int16_t>(5 * run.zoomed + 2));
    }
}

void history_key_line(ProgramState& s, RunServices& r) {
    if (s.run.stopped) {
        key_line(s, r, static_cast<std::int16_t>(s.history.history_zoom + 12));
        key_line(s, r, 9);
    } else {
        key_line(s, r, static_cast<std::int16_t>(s.history.history_zoom + 10));
    }
}

// Repeated time-plot or spectrum requests in one pause draw on the same page.
void enter_special_view(ProgramState& s) {
    RunState& run = s.run;
    ++run.special_entries;
    if (run.special_entries == 1) run.saved_page = s.pages.active_page;
    s.pages.active_page = run.saved_page;
}

// F1 from a view: back to the main view and on with the run.
Station resume_from_view(ProgramState& s, RunServices& r) {
    s.pages.view_mode = 1;
    s.pages.frame_build = 1;
    key_line(s, r, 1);
    return Station::completion;
}

// F2 from a view: the main view again, through the zoom handler without rescaling.
Station back_to_main_view(ProgramState& s, std::int16_t view_mode, std::int16_t redraw_twice) {
    s.run.key_scan = scan::f4;
    s.run.key_char = 0;
    s.run.back_to_main = 1;
    s.pages.view_mode = view_mode;
    if (redraw_twice) {
        s.pages.frame_build = 1;
        s.run.redraw_twice = 1;
    }
    return Station::pause_dispatch;
}

// Waits for a key; false when the keyboard is gone instead (it may have gone
// while printing).
bool poll(RunServices& r, std::int16_t& scan_code, std::int16_t& ascii) {
    if (r.keys.gone()) return false;
    for (;;) {
        read_key_nowait(r.keys, scan_code, ascii);
        if (scan_code != 0 || ascii != 0) return true;
        if (r.keys.gone()) return false;
        r.keys.idle();
    }
}

// The keys of the time plot (key line 17) and of the spectrum (18, where F9
// shows the next part): the station they lead to.
Station curve_view_keys(ProgramState& s, RunServices& r, std::int16_t line) {
    RunState& run = s.run;
    for (;;) {
        if (!poll(r, run.view_scan, run.view_char) || run.view_char == 27) return Station::leave;
        if (run.view_scan == scan::f2) return back_to_main_view(s, 0, 0);
        if (run.view_scan == scan::f1 && !run.stopped) return resume_from_view(s, r);
        if (run.view_scan == scan::f9 && line == 18) return Station::spectrum;
        if (run.view_scan == scan::f3) {
            r.print_screen();
            key_line(s, r, line);
        }
    }
}

}  // namespace

bool run_has_ended(const ProgramState& s) {
    const RunState& run = s.run;
    const double threshold = s.process == 2 ? s.ranges.x_max / 3.0 : s.ranges.y_max / 1.5f;
    const auto edge = static_cast<std::size_t>(s.process == 6 ? run.n_points : run.shown_points);
    const WaveFunction& psi = s.fields.psi;
    const double at_edge = psi.re[edge] * psi.re[edge] + psi.im[edge] * psi.im[edge];
    const double at_start = psi.re[1] * psi.re[1] + psi.im[1] * psi.im[1];
    return at_edge >= 0.008f * threshold || at_start >= 0.001f * threshold ||
           (s.process == 3 && run.time_ns > 1.5e-5f);
}

void run_time_loop(ProgramState& s, RunServices& r) {
    RunState& run = s.run;
    PageState& pages = s.pages;
    HistoryView& history = s.history;

    if (r.trace) r.trace->begin_run();
    draw_main(s, r);
    run.back_to_main = 0;
    run.redraw_twice = 0;
    run.stopped = 0;
    key_line(s, r, 1);
    show_process_title(r.g, s.key_lines, s.process);
    // The next flip shows the initial state: a run's first picture.
    r.g.raster.run_started();

    // The ranges the time plot replaces for its own drawing.
    PlotRanges saved_ranges;
    SpectrumCurve spectrum;
    bool history_key_was_f4 = false;
    Station station = Station::frame;
    for (;;) {
        switch (station) {
            case Station::frame:
                if (history.frame_count < max_frames) ++history.frame_count;
                propagate(s);
                if (s.process == 6) decay_bookkeeping(s);
                s.regions.spectrum_part = -1;
                run.special_entries = 0;
                read_key_nowait(r.keys, run.key_scan, run.key_char);
                if (r.keys.gone()) {
                    station = Station::leave;
                } else if (run.key_scan == scan::f1 || run.stopped) {
                    station = Station::pause_entry;
                } else if (run.key_char == 27) {
                    station = Station::leave;
                } else {
                    station = Station::completion;
                }
                break;

            case Station::completion:
                if (run_has_ended(s)) {
                    // The frame's new state is not drawn: the last picture stays.
                    key_line(s, r, 3);
                    key_line(s, r, 9);
                    run.stopped = 1;
                    station = Station::pause_entry;
                    break;
                }
                run.time += run.dt;
                run.time_ns = run.time * time_unit_ns;
                write_readout(s.readouts.readout_time, run.time_ns);
                if (s.readouts.readout_mode == 1) write_readout(s.readouts.readout_second, run.width_now);
                // The two slits' packet spreads from rest; the distance is the
                // path of a particle moving at the speed 2·k0 of its energy.
                if (s.readouts.readout_mode == 3) write_readout(s.readouts.readout_second, 2.0 * run.k0 * run.time);
                update_density(s);
                step_classical_particle(s);
                if (r.trace) r.trace->frame(s);
                draw_main(s, r);
                station = Station::frame;
                break;

            case Station::pause_entry:
                run.zoomed = 0;
                run.flip_pending = 0;
                pages.visual_page = static_cast<std::int16_t>(std::abs(pages.active_page - 1));
                set_visual_page(r.g, pages.visual_page);
                if (has_central_region(s.process)) show_scattering(s, r.g);
                if (!run.stopped) key_line(s, r, has_special_view(s.process) ? 14 : 2);
                station = Station::pause_loop;
                break;

            case Station::pause_loop:
                station = poll(r, run.key_scan, run.key_char) ? Station::pause_dispatch : Station::leave;
                break;

            case Station::pause_dispatch:
                station = Station::pause_loop;
                if (run.key_scan == scan::f1) {
                    if (run.stopped) break;  // an ended run cannot go on
                    key_line(s, r, 1);
                    if (has_central_region(s.process)) erase_scattering_line(r);
                    station = Station::completion;
                } else if (run.key_char == 27) {
                    station = Station::leave;
                } else if (run.key_scan == scan::f4) {
                    station = Station::zoom;
                } else if (run.key_scan == scan::f5) {
                    history.history_zoom = 0;
                    pages.view_mode = 2;
                    pages.history_pass = 1;
                    run.view_step = std::numbers::pi_v<float> / 8.0f;
                    history.view_angle = std::numbers::pi_v<float> / 4.0f;
                    history_key_was_f4 = false;
                    station = Station::history;
                } else if (run.key_scan == scan::f3) {
                    r.print_screen();
                    zoom_key_line(s, r);
                } else if (run.key_scan == scan::f6 && s.process == 6) {
                    station = Station::time_plot;
                } else if (run.key_scan == scan::f9 && s.process == 7) {
                    station = Station::spectrum;
                }
                break;

            case Station::zoom:
                if (run.flip_pending) {
                    run.flip_pending = 0;
                    set_visual_page(r.g, pages.active_page);
                    pages.visual_page = pages.active_page;
                    pages.active_page = static_cast<std::int16_t>(1 - pages.active_page);
                }
                if (!run.back_to_main) {
                    zoom_density(s, run.zoomed == 0);
                    pages.view_mode = 0;
                }
                if (run.redraw_twice) {
                    draw_main(s, r);
                    pages.view_mode = 1;
                    run.flip_pending = 1;
                    run.redraw_twice = 0;
                }
                draw_main(s, r);
                pages.view_mode = 1;
                if (!run.back_to_main) {
                    run.zoomed = static_cast<std::int16_t>(1 - run.zoomed);
                } else {
                    run.back_to_main = 0;
                }
                zoom_key_line(s, r);
                station = Station::pause_loop;
                break;

            case Station::history: {
                draw_main(s, r);  // view_mode 2: the stored history
                if (pages.history_pass == 2 || history_key_was_f4) history_key_line(s, r);
                for (;;) {
                    if (!poll(r, run.view_scan, run.view_char) || run.view_char == 27) {
                        station = Station::leave;
                    } else if (run.view_scan == scan::f2) {
                        station = back_to_main_view(s, 1, 1);
                    } else if (run.view_scan == scan::f1 && !run.stopped) {
                        station = resume_from_view(s, r);
                    } else if (run.view_scan == scan::f4) {
                        history.history_zoom = static_cast<std::int16_t>(1 - history.history_zoom);
                        history_key_was_f4 = true;
                        station = Station::history;
                    } else if (run.view_char == 32) {
                        history.view_angle += run.view_step;
                        if (history.view_angle > history_angle_wrap) history.view_angle = 0.0f;
                        history_key_was_f4 = false;
                        station = Station::history;
                    } else if (run.view_scan == scan::f3) {
                        r.print_screen();
                        history_key_line(s, r);
                        continue;
                    } else {
                        continue;
                    }
                    break;
                }
                break;
            }

            case Station::time_plot: {
                enter_special_view(s);
                run.flip_pending = 1;
                saved_ranges = s.ranges;
                // A plot needs a range: the first pause can come before any time has passed.
                s.ranges.x_max = static_cast<float>(std::max(run.time_ns, run.dt * time_unit_ns));
                s.ranges.x_min = 0.0f;
                s.ranges.y_max = 0.0f;
                const float last = run.sample_count > 0
                                       ? s.fields.decay_log[static_cast<std::size_t>(run.sample_count)]
                                       : 0.0f;
                s.ranges.y_min = std::min(last, -1e-6f);
                pages.view_mode = 4;
                {
                    ViewRecords records = view_records(s, s.particle.particle_x);
                    draw_view(r.g, records, s.fields.decay_log, s.fields.decay_time, s.fields.decay_log,
                              s.fields.decay_time, run.sample_count, s.process);
                }
                pages.frame_build = 1;
                pages.view_mode = 1;
                s.ranges = saved_ranges;
                key_line(s, r, 17);
                station = curve_view_keys(s, r, 17);
                break;
            }

            case Station::spectrum: {
                run.flip_pending = 1;
                enter_special_view(s);
                ++s.regions.spectrum_part;
                if (s.regions.spectrum_part > 3) s.regions.spectrum_part = 0;
                show_spectrum(s, r, spectrum);
                key_line(s, r, 18);
                pages.frame_build = 1;
                pages.view_mode = 1;
                station = curve_view_keys(s, r, 18);
                break;
            }

            case Station::leave:
                r.g.raster.run_ended();
                return;
        }
    }
}

}  // namespace ondulor
