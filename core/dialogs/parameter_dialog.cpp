/*
 * Passes the dialog run on to the table-driven parameter sets.
 */
#include "dialogs/parameter_dialog.h"

#include "dialogs/parameter_sets.h"

namespace ondulor {

std::int16_t run_parameter_dialog(const DialogRecords& records, GraphicsSurface& g, KeySource& keys) {
    // Returns 1 for an unknown process too.
    return run_parameter_set(records, g, keys);
}

}  // namespace ondulor
