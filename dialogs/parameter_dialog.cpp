/*
 * Picks the parameter dialog by the process number in the records and runs it on the given surface
 * and key source. The dialog's result is returned unchanged. A number outside 1 to 8 draws nothing
 * and returns 1, the value Esc also gives.
 */
#include "dialogs/parameter_dialog.h"

#include "dialogs/parameter_sets.h"

namespace ondulor {

std::int16_t run_parameter_dialog(const DialogRecords& records, GraphicsSurface& g, KeySource& keys) {
    switch (records.process) {
        case 1: return run_free_movement_dialog(records, g, keys);
        case 2: return run_two_slits_dialog(records, g, keys);
        case 3: return run_oscillator_dialog(records, g, keys);
        case 4: return run_rectangular_potential_dialog(records, g, keys);
        case 5: return run_constant_force_dialog(records, g, keys);
        case 6: return run_bound_state_decay_dialog(records, g, keys);
        case 7: return run_resonance_tunnelling_dialog(records, g, keys);
        case 8: return run_step_potential_dialog(records, g, keys);
        default: return 1;  // no such process: back to the menu
    }
}

}  // namespace ondulor
