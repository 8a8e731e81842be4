#pragma once
// A process set up as the main program sets it up: the restart resets, the
// process's default row copied into param[1 … 6], the values before the
// dialog, the student's changes to the fields, then the set-up after it.
#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "app/process_setup.h"
#include "app/program.h"
#include "app/state.h"

namespace ondulor::testing {

// A field the student changes in the dialog: slot k of param and its value.
using FieldValue = std::pair<std::size_t, float>;

inline void set_up_process(ProgramState& state, ProcessKind process, std::initializer_list<FieldValue> typed = {}) {
    state.process = process;
    reset_for_restart(state);
    const auto row = static_cast<std::size_t>(process);
    for (std::size_t k = 1; k <= 6; ++k) state.parameters.param[k] = state.saved_parameters[row][k];
    prepare_process(state);
    for (const auto& [slot, value] : typed) state.parameters.param[slot] = value;
    // Every dialog opens with these (its own doing, not the set-up's).
    state.pages.active_page = 1;
    state.pages.frame_build = 1;
    finish_process(state);
}

inline std::unique_ptr<ProgramState> set_up_process(ProcessKind process, std::initializer_list<FieldValue> typed = {}) {
    auto state = std::make_unique<ProgramState>();
    set_up_process(*state, process, typed);
    return state;
}

inline std::string text_of(const ReadoutText& text) { return std::string(text.data()); }

// |ψ_i|² of the stored wave function.
inline double modulus_squared(const ProgramState& s, std::size_t i) {
    return s.fields.psi.re[i] * s.fields.psi.re[i] + s.fields.psi.im[i] * s.fields.psi.im[i];
}

}  // namespace ondulor::testing
