// make_view_snapshots: runs a few processes headless with the program's own
// set-up and propagation, draws them through the view routine and writes
// the pages as PNG pictures, for a person to look at after changing a view.
//
//   make_view_snapshots DATA_DIR OUTPUT_DIR
//
// writes, into OUTPUT_DIR:
//   main_barrier.png          process 4, the packet at the barrier, mid-run
//   main_barrier_end.png      process 4, the last frame before the run ends
//   main_diffraction.png      process 2, the first frame (the turned picture)
//   history_barrier_0.png, _22.png, _45.png, _67.png, _90.png
//                             the history view of the process-4 run at
//                             θ = 0, π/8, π/4, 3π/8, π/2
//   history_barrier_45_zoom.png  the same at π/4, zoomed
//   time_plot_decay.png       process 6, the logarithm of the probability of
//                             staying in the well, over the run
//   spectrum_whole.png, spectrum_left.png, spectrum_central.png, spectrum_right.png
//                             process 7 after its packet met the double barrier
//
// The frames follow the time loop's order: count, propagate, end test,
// time and read-outs, density, classical particle, view. The frame loop
// itself is kept small here; the program's own time loop is elsewhere.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <numbers>
#include <string>

#include "app/run.h"
#include "app/setup_classical.h"
#include "app/state.h"
#include "numerics/display_arrays.h"
#include "numerics/propagation.h"
#include "numerics/spectrum.h"
#include "platform/console.h"
#include "platform/data_files.h"
#include "headless/png_file.h"
#include "platform/raster.h"
#include "shell/graphics.h"
#include "views/format.h"
#include "views/key_line.h"
#include "views/view.h"

namespace {

using namespace ondulor;

[[noreturn]] void fail(const std::string& why) {
    std::cerr << "make_view_snapshots: " << why << '\n';
    std::exit(1);
}

struct Bench {
    Raster raster;
    Console console;
    DataFiles files;
    GraphicsSurface g{raster, console, files};
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    KeyLineTable key_lines;
    std::filesystem::path out;

    Bench(const std::filesystem::path& data, std::filesystem::path output)
        : files(DataFiles{{data}}), out(std::move(output)) {
        graphics_on(g);
        load_fonts(g);
    }

    ViewRecords records() { return view_records(*state, state->particle.particle_x); }

    void save(int page, const std::string& name) {
        const auto path = out / (name + ".png");
        if (const auto error = write_page_png(raster.page(page), path)) fail(*error);
        std::cout << "wrote " << path.string() << '\n';
    }
    void save_shown(const std::string& name) { save(raster.visual_page(), name); }

    void bottom_lines(std::int16_t key_line) {
        show_key_line(g, key_lines, key_line, state->process);
        show_process_title(g, key_lines, state->process);
    }
};

// The set-up as the main program does it, with the dialog's defaults accepted.
void set_up(Bench& b, ProcessKind process) { start_process(*b.state, process); }

void draw_main(Bench& b) {
    ProgramState& s = *b.state;
    ViewRecords r = b.records();
    FieldArrays& f = s.fields;
    if (s.process == 2)
        draw_view(b.g, r, f.plot_x, f.density, f.plot_x, f.potential_ev, s.grid.shown_points, s.process);
    else
        draw_view(b.g, r, f.density, f.plot_x, f.potential_ev, f.plot_x, s.grid.shown_points, s.process);
}

// The width of a packet that keeps its Gaussian shape, from its peak: w·A/√max.
double width_now(const ProgramState& s) {
    double peak = 0.0;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(s.grid.n_points); ++i)
        peak = std::max(peak, static_cast<double>(s.fields.density[i]));
    return peak >= 1e-30 ? s.run.width * s.run.amplitude / std::sqrt(peak) : s.run.width;
}

// One frame; false when the run ends instead (its state is not drawn).
bool frame(Bench& b) {
    ProgramState& s = *b.state;
    SimulationGrid& grid = s.grid;
    FieldArrays& f = s.fields;
    if (s.history.frame_count < 500) ++s.history.frame_count;
    for (int k = 0; k < grid.substeps; ++k) {
        kinetic_step(f.psi.im, f.psi.re, grid.n_points, grid.log2_points, f.kinetic.kin_cos, f.kinetic.kin_sin);
        if (s.process >= 3)
            potential_step(f.psi.im, f.psi.re, f.potential.pot_cos, f.potential.pot_sin, grid.n_points,
                           f.absorber.absorb_on, f.absorber.mask, f.absorber.absorb_start);
    }
    const double threshold = (s.process == 2 ? s.ranges.x_max / 3.0 : s.ranges.y_max / 1.5);
    const auto edge = static_cast<std::size_t>(s.process == 6 ? grid.n_points : grid.shown_points);
    const auto modulus = [&](std::size_t i) { return f.psi.re[i] * f.psi.re[i] + f.psi.im[i] * f.psi.im[i]; };
    if (modulus(edge) >= 0.008 * threshold || modulus(1) >= 0.001 * threshold) return false;

    grid.time += grid.dt;
    format_exp(grid.time * time_unit_ns, 9, 2, s.readouts.readout_time);
    make_display_arrays(f.plot_x, f.grid_x, f.density, f.psi.im, f.psi.re, grid.n_points);
    if (s.readouts.readout_mode == 1) format_exp(width_now(s), 9, 2, s.readouts.readout_second);
    step_classical_particle(s);
    draw_main(b);
    return true;
}

// Frames until the run ends or `limit` frames are done; the number done.
int run_frames(Bench& b, int limit) {
    int done = 0;
    while (done < limit && frame(b)) ++done;
    return done;
}

// Paused: the page last drawn stays shown.
void pause(Bench& b) {
    PageState& p = b.state->pages;
    p.visual_page = static_cast<std::int16_t>(1 - p.active_page);
    set_visual_page(b.g, p.visual_page);
}

void barrier_run(Bench& b) {
    set_up(b, 4);
    draw_main(b);
    const int frames = run_frames(b, 100000);
    std::cout << "process 4 runs " << frames << " frames\n";

    set_up(b, 4);
    draw_main(b);
    run_frames(b, frames * 6 / 10);
    pause(b);
    b.bottom_lines(2);
    b.save_shown("main_barrier");

    run_frames(b, 100000);
    pause(b);
    show_key_line(b.g, b.key_lines, 3, 4);
    show_key_line(b.g, b.key_lines, 9, 4);
    b.save_shown("main_barrier_end");

    ProgramState& s = *b.state;
    s.pages.view_mode = 2;
    s.pages.history_pass = 1;
    s.history.history_zoom = 0;
    const float step = std::numbers::pi_v<float> / 8.0f;
    const char* names[] = {"0", "22", "45", "67", "90"};
    for (int k = 0; k <= 4; ++k) {
        s.history.view_angle = step * static_cast<float>(k);
        draw_main(b);
        b.bottom_lines(12);
        show_key_line(b.g, b.key_lines, 9, 4);
        b.save_shown(std::string("history_barrier_") + names[k]);
    }
    s.history.view_angle = 2.0f * step;
    s.history.history_zoom = 1;
    draw_main(b);
    b.bottom_lines(13);
    b.save_shown("history_barrier_45_zoom");
}

void diffraction_start(Bench& b) {
    set_up(b, 2);
    draw_main(b);
    pause(b);
    b.bottom_lines(2);
    b.save_shown("main_diffraction");
}

// The probability of still being in the well, relative to the initial
// packet, sampled every 5 frames as the run goes.
void decay_run(Bench& b) {
    set_up(b, 6);
    ProgramState& s = *b.state;
    draw_main(b);
    const auto inside = [&] {
        double sum = 0.0;
        for (std::size_t i = 1; i <= static_cast<std::size_t>(s.decay.inner_last); ++i)
            sum += s.fields.psi.re[i] * s.fields.psi.re[i] + s.fields.psi.im[i] * s.fields.psi.im[i];
        return sum / s.decay.norm0;
    };
    std::int16_t samples = 0;
    for (int k = 0; samples < 100; ++k) {
        if (!frame(b)) break;
        if (k % 5 != 4) continue;
        ++samples;
        s.decay_history.decay_time[static_cast<std::size_t>(samples)] = static_cast<float>(s.grid.time * time_unit_ns);
        s.decay_history.decay_log[static_cast<std::size_t>(samples)] = static_cast<float>(std::log(inside()));
    }
    pause(b);
    std::cout << "process 6: " << samples << " samples\n";

    const PlotRanges main = s.ranges;
    s.ranges = PlotRanges{static_cast<float>(s.grid.time * time_unit_ns), 0.0f, 0.0f,
                          s.decay_history.decay_log[static_cast<std::size_t>(samples)]};
    s.pages.view_mode = 4;
    ViewRecords r = b.records();
    draw_view(b.g, r, s.decay_history.decay_log, s.decay_history.decay_time, s.decay_history.decay_log, s.decay_history.decay_time, samples, 6);
    s.pages.frame_build = 1;
    s.pages.view_mode = 1;
    s.ranges = main;
    b.bottom_lines(17);
    b.save_shown("time_plot_decay");
}

void tunnelling_run(Bench& b) {
    set_up(b, 7);
    ProgramState& s = *b.state;
    draw_main(b);
    const int frames = run_frames(b, 100000);
    set_up(b, 7);
    draw_main(b);
    run_frames(b, frames * 7 / 10);
    pause(b);

    const char* names[] = {"whole", "left", "central", "right"};
    static SpectrumCurve curve;
    for (std::int16_t part = 0; part <= 3; ++part) {
        s.regions.spectrum_part = part;
        const PlotRanges main = s.ranges;
        compute_spectrum(s.fields.psi.im, s.fields.psi.re, s.grid.n_points, s.grid.log2_points, s.grid.extent,
                         s.regions, curve, s.ranges);
        s.pages.frame_build = 1;
        s.pages.view_mode = 4;
        ViewRecords r = b.records();
        draw_view(b.g, r, curve.intensity, curve.wave_number, curve.intensity, curve.wave_number, s.grid.n_points, 7);
        s.pages.frame_build = 1;
        s.pages.view_mode = 1;
        s.ranges = main;
        b.bottom_lines(18);
        b.save_shown(std::string("spectrum_") + names[part]);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) fail("usage: make_view_snapshots DATA_DIR OUTPUT_DIR");
    const std::filesystem::path out = argv[2];
    std::error_code error;
    std::filesystem::create_directories(out, error);
    if (error) fail("cannot make " + out.string() + ": " + error.message());

    {
        Bench b(argv[1], out);
        barrier_run(b);
    }
    {
        Bench b(argv[1], out);
        diffraction_start(b);
    }
    {
        Bench b(argv[1], out);
        decay_run(b);
    }
    {
        Bench b(argv[1], out);
        tunnelling_run(b);
    }
    return 0;
}
