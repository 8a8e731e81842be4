#include "dialogs/parameter_dialog.h"

namespace ondulor {

// No dialogs yet: every dialog is left at once, as with Esc, back to the menu.
std::int16_t run_parameter_dialog(ProgramState& state, GraphicsSurface&, KeySource&) {
    state.pages.active_page = 1;
    state.pages.frame_build = 1;
    return 1;
}

}  // namespace ondulor
