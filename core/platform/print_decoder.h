#pragma once
// Reads a print job back into the dots it puts on paper, so that a student
// can see (and a test can check) what was printed. Two printer languages are
// understood, those the screen dump writes: Epson-style 8-pin graphics lines
// (ESC L, with ESC A line spacing, CR and LF) and PCL raster rows (ESC *b…W
// between ESC *r…A and ESC *rB). Anything else in the job is passed over.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/printer_choice.h"

namespace ondulor {

// The printed area: from the top of the first graphics line (or raster row)
// down to the bottom of the last, from the left paper edge (the raster's left
// edge for PCL) to the right end of the widest line. One entry per dot.
struct PrintedPage {
    // The language found: dot_matrix_printer, laser_printer, or −1 for a job without graphics.
    std::int16_t kind = -1;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> ink;  // row by row from the top, 1 = a dot
    bool dot(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] != 0;
    }
};

// Pages are cut off beyond this many dots either way, so that a damaged job
// cannot ask for a page of any size.
inline constexpr int printed_page_limit = 4096;

// The first graphics command decides the language; graphics of the other
// language after it are passed over. A job that ends early gives what it holds.
PrintedPage decode_print_job(std::span<const std::uint8_t> job);

}  // namespace ondulor
