#pragma once
// Which printer the screen dump writes for. Asked at the first print of a
// program run and kept for the rest of it; the owner keeps one for the whole
// run and hands it to print_screen.
#include <cstdint>

namespace ondulor {

// 0 dot matrix, 1 laser.
using PrinterKind = std::int16_t;
inline constexpr PrinterKind dot_matrix_printer = 0;
inline constexpr PrinterKind laser_printer = 1;

struct PrinterChoice {
    PrinterKind kind = dot_matrix_printer;
    std::int16_t asked = 0;  // 1 once the student has chosen
};

}  // namespace ondulor
