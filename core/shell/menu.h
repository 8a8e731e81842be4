#pragma once
// The process menu: two columns of four boxes, a highlight moved with the
// cursor keys, Enter to choose, Esc to end the program; a click or tap on a
// box chooses its process.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "numerics/process_kind.h"
#include "platform/key_source.h"
#include "shell/graphics.h"

namespace ondulor {

// The names of the processes, index 1 … 8 (index 0 is unused).
inline constexpr std::array<std::string_view, 9> process_short_names = {
    "",
    "     Free Movement    ",
    "      Diffraction     ",
    " Harmonic Oscillator  ",
    "Rectangular potential ",
    "Constant forced motion",
    "  Bound State Decay   ",
    " Resonance Tunnelling ",
    "    Step potential    ",
};
inline constexpr std::array<std::string_view, 9> process_long_names = {
    "",
    "      Free movement of the particle in space      ",
    "      Electron flux diffraction by two slits      ",
    "         Harmonic & anharmonic oscillators        ",
    "  Infinite movement in the rectangular potential  ",
    "   Particle movement in a constant force field    ",
    "                 Bound state decay                ",
    "          Particle resonance tunneling            ",
    "       Particle movement in step potential        ",
};

// Where the menu's highlight stands between calls (row 1 … 4, column 1 … 2).
struct MenuSelection {
    std::int16_t row = 1;
    std::int16_t column = 1;
};

// The item whose box holds the page point, if any: a click or tap there
// chooses it as moving the highlight there and Enter would.
std::optional<MenuSelection> menu_item_at(PagePoint at);

enum class MenuResult { chosen, program_end, keyboard_gone };

// Shows the menu with the remembered selection and returns the student's
// choice in `process`. On Esc it switches back to text mode, releases the
// fonts and reports program_end; the caller then ends the program. When the
// keyboard is gone it returns keyboard_gone at once, leaving the screen as it is.
MenuResult choose_process(GraphicsSurface& g, KeySource& keys, MenuSelection& selection, ProcessKind& process);

}  // namespace ondulor
