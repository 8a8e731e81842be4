#pragma once
// The parameter sets of the eight processes as tables: one row per field with
// its prompt, its text form and its range, the bounds and the text that shows
// them side by side for each space resolution. One routine opens and tests
// every set over its table; the few limits that follow other fields (the
// oscillators' energy and width, the slits' distance, the decay's energy)
// are rules of their process.
#include <cstdint>
#include <string_view>

#include "dialogs/dialog_frame.h"
#include "numerics/one_based.h"
#include "platform/key_source.h"
#include "shell/graphics.h"

namespace ondulor {

// A range as the dialog shows it for one space resolution: its bounds and
// its text. A composite range (below) has no text of its own.
struct ShownRange {
    float lo = 0.0f;
    float hi = 0.0f;
    std::string_view text;
};
using ShownByResolution = OneBased<ShownRange, 3>;

// How a range is put on the screen. Composite ranges are drawn in pieces
// around their bounds, so their numbers are always the bounds.
enum class RangeShape : std::int16_t {
    text,           // the text of the resolution's column, centred
    energy_limit,   // "0.-", the upper bound (9 characters), "eV"; the lower bound is 0
    decay_energy,   // "0. - ", the upper bound (10 characters); the lower bound is 0
    slit_distance,  // the lower bound (9 characters), "-", the upper bound (9 characters), "A"
    width_min,      // the lower bound with one decimal, then "-2.0 A"; the upper bound is 2
};

struct FieldRow {
    std::string_view prompt;
    TextForm form = TextForm::exp9;
    ShownByResolution shown{};  // by the space resolution the dialog last accepted
    RangeShape shape = RangeShape::text;
    // The field whose accepted value redraws this range and tests the field
    // again (1: the resolution); 0 for none.
    std::int16_t follows = 0;
    // The test accepts this much beyond the bounds shown, below and above.
    float below = 0.0f;
    float above = 0.0f;
    // The process's rules compute a bound from other fields; the table holds
    // the other bound only.
    bool computed = false;
};

struct ParameterTable {
    ProcessKind process = ProcessKind::free_movement;
    std::int16_t row_step = 50;
    std::int16_t field_count = 0;
    OneBased<FieldRow, max_dialog_fields> rows{};
};

// The table of process `kind` (1 … 8).
const ParameterTable& parameter_table(ProcessKind kind);

// The oscillators' resolution range while the anharmonism needs the finer grids.
inline constexpr ShownRange anharmonic_resolution_range{2, 3, "( 2,3 )"};

// Opens the dialog of records.process (1 … 8) and runs it: 0 when the
// student started the run, 1 after Esc (and for no such process).
std::int16_t run_parameter_set(const DialogRecords& records, GraphicsSurface& g, KeySource& keys);

}  // namespace ondulor
