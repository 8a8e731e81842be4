#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace ondulor {

// The process chosen in the menu, numbered 1 … 8 in menu order: the number
// is the menu's row, the row of the dialogs' tables and saved fields, and
// what the data trace writes. The numerics know it because the two-slit
// packet has its own envelope.
enum class ProcessKind : std::int16_t {
    free_movement = 1,
    two_slits = 2,
    oscillator = 3,  // harmonic and anharmonic
    rectangular_potential = 4,
    constant_force = 5,
    bound_state_decay = 6,
    resonance_tunnelling = 7,
    step_potential = 8,
};
inline constexpr int process_count = 8;
// The processes in menu order.
inline constexpr std::array<ProcessKind, process_count> all_processes = {
    ProcessKind::free_movement,         ProcessKind::two_slits,         ProcessKind::oscillator,
    ProcessKind::rectangular_potential, ProcessKind::constant_force,    ProcessKind::bound_state_decay,
    ProcessKind::resonance_tunnelling,  ProcessKind::step_potential,
};

// The number of a process in menu order.
constexpr std::int16_t menu_number(ProcessKind kind) { return static_cast<std::int16_t>(kind); }
// Its row in the tables indexed 1 … process_count.
constexpr std::size_t menu_row(ProcessKind kind) { return static_cast<std::size_t>(kind); }
// The process of a menu number; a number outside 1 … process_count names none.
constexpr ProcessKind process_of_number(int number) { return static_cast<ProcessKind>(number); }
constexpr bool is_process(ProcessKind kind) { return menu_number(kind) >= 1 && menu_number(kind) <= process_count; }

// Every process but free movement and the two slits moves in a potential:
// its frames take a potential step, its views draw the potential.
constexpr bool has_potential(ProcessKind kind) {
    return menu_number(kind) >= menu_number(ProcessKind::oscillator) &&
           menu_number(kind) <= menu_number(ProcessKind::step_potential);
}

// The barrier, the double barrier and the step split space in three: what
// is reflected, what stays in the central region, what is transmitted.
constexpr bool has_central_region(ProcessKind kind) {
    return kind == ProcessKind::rectangular_potential || kind == ProcessKind::resonance_tunnelling ||
           kind == ProcessKind::step_potential;
}

}  // namespace ondulor
