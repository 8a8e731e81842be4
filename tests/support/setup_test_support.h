#pragma once
// A process set up as the main program sets it up (start_process): the
// restart resets, the process's saved row copied into param[1 … 6], the
// values before the dialog, the student's changes to the fields, then the
// set-up after it.
#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/run.h"
#include "app/state.h"

namespace ondulor::testing {

// A field the student changes in the dialog: slot k of param and its value.
using FieldValue = TypedField;

inline void set_up_process(ProgramState& state, ProcessKind process, std::initializer_list<FieldValue> typed = {}) {
    start_process(state, process, typed);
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
