#pragma once
// The screen dump: F3 prints the picture on the screen in black and white,
// on a dot-matrix printer (Epson-style 8-pin graphics, ESC L) or on a laser
// printer (a PCL raster). Every colour but black (0) and dark grey (8) prints
// as ink. Printer faults are shown on the key line with an Abort/Retry prompt.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/key_source.h"
#include "platform/printer_sink.h"
#include "platform/printer_choice.h"
#include "shell/graphics.h"
#include "views/key_line.h"

namespace ondulor {

// What a dump works with: the screen it reads and prompts on, the keys the
// prompts wait for, and the printer the job goes to.
struct PrintSession {
    GraphicsSurface& g;
    KeySource& keys;
    PrinterSink& printer;
};

// Results of the dumps and of printer_write.
inline constexpr std::int16_t print_done = 0;
inline constexpr std::int16_t print_aborted = -1;

// The region print_screen dumps: x from x1 up to x2, bands from y1 while
// below y2, no left margin, black and dark grey as paper.
struct DumpRegion {
    std::int16_t x1, y1, x2, y2, m, b1, b2;
};
inline constexpr DumpRegion screen_dump_region{0, 20, 630, 328, 0, 0, 8};

inline constexpr std::int16_t printing_key_line = 16;  // "Printing..."
inline constexpr std::size_t matrix_line_capacity = 1500;
// A laser byte the device does not take is written again from the stream's
// position; after this many failed tries in a row the dump gives up.
inline constexpr int laser_retry_limit = 10;

inline constexpr std::string_view printer_fault_text =
    "              Printer fault     Abort, Retry ?                  ";
inline constexpr std::string_view printer_gave_up_text =
    "              Printer fault     Printing aborted - any key      ";

// Asks for the printer kind at the first call of the program run, shows
// "Printing..." on the key line and prints the page being shown as one job.
// Both pages are left as they were but for the key line, and the active page
// is the one that was active; the caller draws its key line again. When the
// keyboard goes while the kind is asked, nothing is printed.
void print_screen(GraphicsSurface& g, KeySource& keys, KeyLineTable& key_lines, PrinterChoice& choice,
                  PrinterSink& printer);

// The prompt line: Space switches between matrix and laser, Enter takes it.
// Returns at once when the keyboard is gone.
void choose_printer(GraphicsSurface& g, KeySource& keys, PrinterKind& kind);

// Epson-style graphics of the active page, all through printer_write.
std::int16_t dump_matrix(PrintSession& s, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                         std::int16_t m, std::int16_t b1, std::int16_t b2);
// A PCL raster of rows 1 … y2 − 1, 624 pixels from x1 (at least 3): two
// commands through the port, the rest through the printer device.
std::int16_t dump_laser(PrintSession& s, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                        std::int16_t m, std::int16_t b1, std::int16_t b2);

// Sends the bytes through the printer port; a byte that times out brings up
// the fault prompt, where Retry sends it again and Abort gives print_aborted
// (as does a keyboard that is gone, for nobody is left to answer).
std::int16_t printer_write(PrintSession& s, std::span<const std::uint8_t> bytes);

// Shows "Printer fault     Abort, Retry ?" on the page being drawn, waits for
// a key, clears the line and returns the key's character code.
std::int16_t printer_fault_prompt(GraphicsSurface& g, KeySource& keys);

}  // namespace ondulor
