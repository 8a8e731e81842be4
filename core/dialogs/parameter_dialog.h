#pragma once
// The parameter dialog of the chosen process (records.process): 0 when the
// student started the run, 1 when the student left with Esc.
#include <cstdint>

#include "dialogs/dialog_frame.h"
#include "platform/key_source.h"
#include "shell/graphics.h"

namespace ondulor {

std::int16_t run_parameter_dialog(const DialogRecords& records, GraphicsSurface& g, KeySource& keys);

}  // namespace ondulor
