#pragma once
// The parameter dialogs of the eight processes: their fields, prompts, range
// texts, accepted ranges and the limits one field sets for another. Each
// reads and writes records.parameters.param (field k is param[k]) and returns
// 0 when the student started the run, 1 after Esc.
#include <cstdint>

#include "dialogs/dialog_frame.h"
#include "platform/key_source.h"
#include "shell/graphics.h"

namespace ondulor {

// Free movement: resolution, energy (limit by resolution), width.
std::int16_t run_free_movement_dialog(const DialogRecords& records, GraphicsSurface& g, KeySource& keys);
// Two slits: resolution, packet width, distance of the slits (at least the
// width), energy.
std::int16_t run_two_slits_dialog(const DialogRecords& records, GraphicsSurface& g, KeySource& keys);
// Oscillators: resolution (not 1 with anharmonism), energy (limit from the
// grid step and the form), width (minimum from the form), form, anharmonism.
std::int16_t run_oscillator_dialog(const DialogRecords& records, GraphicsSurface& g, KeySource& keys);
// Rectangular potential: resolution, energy, width, potential width and
// depth (limits by resolution; the depth with a tolerance of 0.01 eV).
std::int16_t run_rectangular_potential_dialog(const DialogRecords& records, GraphicsSurface& g, KeySource& keys);
// Constant force: resolution, energy and potential depth (limits by
// resolution), width.
std::int16_t run_constant_force_dialog(const DialogRecords& records, GraphicsSurface& g, KeySource& keys);
// Bound-state decay: resolution 2 or 3, potential height, width, energy
// (limit 1.25 × height − 10).
std::int16_t run_bound_state_decay_dialog(const DialogRecords& records, GraphicsSurface& g, KeySource& keys);
// Resonance tunnelling: resolution 2 or 3, energy, width (limit by
// resolution), potential height, quantum energy.
std::int16_t run_resonance_tunnelling_dialog(const DialogRecords& records, GraphicsSurface& g, KeySource& keys);
// Step potential: resolution, energy, width and step height (limits by
// resolution; the height with a tolerance of 0.01 eV).
std::int16_t run_step_potential_dialog(const DialogRecords& records, GraphicsSurface& g, KeySource& keys);

}  // namespace ondulor
