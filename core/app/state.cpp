#include "app/state.h"

namespace ondulor {

SavedParameters default_saved_parameters() {
    // Resolution first, then each process's fields in dialog order; unused slots stay 0.
    constexpr float rows[process_count][6] = {
        {1, 36, 2, 0, 0, 0},   // free movement: resolution, energy, width
        {1, 1.5, 5, 10, 0, 0},  // two slits
        {1, 36, 2, 1, 0, 0},   // oscillators
        {1, 36, 2, 3, 40, 0},  // rectangular potential
        {1, 5, 2, 40, 0, 0},   // constant force
        {2, 15, 1.5, 1, 0, 0},  // bound-state decay
        {2, 40, 2, 50, 10, 0},  // resonance tunnelling
        {1, 40, 2, 30, 0, 0},  // step
    };
    SavedParameters saved;
    for (int p = 1; p <= process_count; ++p)
        for (int f = 1; f <= 6; ++f) saved[static_cast<std::size_t>(p)][static_cast<std::size_t>(f)] = rows[p - 1][f - 1];
    return saved;
}

DialogRecords dialog_records(ProgramState& s) {
    return DialogRecords{s.process, s.parameters, s.pages, s.field_editor};
}

ViewRecords view_records(ProgramState& s, const float& particle_x) {
    return ViewRecords{s.pages, s.ranges, s.hints,      s.readouts,      s.history,        s.regions,
                       s.grid.dt, particle_x, s.graph_frame, s.glyphs, s.history_buffer, s.view_state};
}

}  // namespace ondulor
