#pragma once
// The main program: the title once, then the menu → dialog → set-up → run
// cycle for the rest of the program's life.
#include "app/run.h"
#include "app/state.h"
#include "app/trace.h"
#include "platform/console.h"
#include "platform/data_files.h"
#include "platform/key_source.h"
#include "platform/printer_sink.h"
#include "platform/raster.h"

namespace ondulor {

// What the program runs on, supplied by a back end (window or headless).
struct Platform {
    Raster& raster;
    KeySource& keys;
    Console& console;
    const DataFiles& files;
    PrinterSink* printer = nullptr;  // where the print jobs of F3 go; main sets it
    FrameTrace* trace = nullptr;     // the data trace, when asked for
    // Asked at every run's start by a front end that lets the grid change
    // between runs (the browser's control); without it the grid chosen at
    // the program's start holds throughout.
    GridChoice (*grid_for_runs)() = nullptr;
};

inline constexpr std::string_view exit_message = "Stop - Program terminated.";

// Runs the program until the student leaves the menu with Esc (then it
// writes the exit line) or the keyboard is gone (platform.keys.gone(): the
// caller says how the program ends); returns the exit status.
int run_program(ProgramState& state, Platform& platform);

}  // namespace ondulor
