#pragma once
// The frame every parameter dialog shares: the screen it builds on opening
// (title line, prompts, range texts, input boxes, key help), the loop that
// hands the typing to the field editor and tests each committed value, and
// the "INCORRECT VALUE" marks that block the start while a field is out of
// range. What differs per process is a ParameterSet (parameter_sets.h).
#include <array>
#include <cstdint>
#include <string_view>

#include "dialogs/field_editor.h"
#include "numerics/one_based.h"
#include "numerics/process_kind.h"
#include "platform/key_source.h"
#include "shell/graphics.h"
#include "views/view_records.h"

namespace ondulor {

struct ProcessParameters {
    // param[0] the grid extent L in Å; param[1] the space resolution as typed
    // (1, 2 or 3); param[2] … param[6] the process's own fields in dialog order.
    std::array<float, 7> param{};
};

// What a dialog reads and writes of the program's records.
struct DialogRecords {
    const ProcessKind& process;      // whose dialog run_parameter_dialog opens
    ProcessParameters& parameters;   // field k edits param[k]
    PageState& pages;                // the run that may follow starts on page 1 with a fresh frame
    FieldEditorState& field_editor;  // the editor's flags, kept for the program run
};

// How a field's value is written into its box on opening: the resolution as
// one digit; the others in exponent form with two decimals, right-aligned in
// 9 characters (3.60e+001), or in 10 for the fields that may be negative.
enum class TextForm : std::int16_t { digit, exp9, exp10 };

struct FieldLayout {
    std::string_view prompt;
    TextForm form = TextForm::exp9;
};

// The fixed part of a process's dialog.
struct DialogLayout {
    ProcessKind process = ProcessKind::free_movement;  // whose long name heads the dialog
    std::int16_t field_count = 3;
    std::int16_t row_step = 50;
    OneBased<FieldLayout, max_dialog_fields> fields{};
};

// An open dialog: the editor's record, the rows, one error flag per field and
// the last accepted space resolution. Set afresh on every opening.
struct DialogFrame {
    std::array<float, 7>& param;  // field k edits param[k]
    GraphicsSurface& g;
    DialogFields fields{};
    RowGeometry rows{};
    OneBased<std::int16_t, max_dialog_fields> field_error{};  // 1 while field k is out of range
    // param[1] truncated toward zero when it was last accepted (on opening:
    // the stored value). The limits that depend on the resolution follow it.
    std::int16_t space_resolution = 1;
};

// The per-process content: the computed limits and range texts, and the
// tests that follow each committed field.
class ParameterSet {
public:
    // Takes the limits for the stored values and draws every row's range text.
    virtual void open(DialogFrame& d) = 0;
    // Runs the tests due after field `field` was committed, in their order.
    virtual void test_committed(DialogFrame& d, std::int16_t field) = 0;

protected:
    ~ParameterSet() = default;
};

// Opens the dialog and runs it: 0 when the student started the run (the
// screen then shows "WAIT PLEASE"), 1 after Esc. Clears a start that an
// earlier dialog left pending, so that only a key pressed in this dialog
// starts its run.
std::int16_t run_dialog(const DialogLayout& layout, ParameterSet& set, const DialogRecords& records,
                        GraphicsSurface& g, KeySource& keys);

// The key help at the foot of the dialog.
void draw_help_box(GraphicsSurface& g);

// --- For the parameter sets ---------------------------------------------

// Left edge of the band in which the range texts are centred; the distance
// range of the two-slit dialog is wider and uses a wider band.
inline constexpr std::int16_t range_band_left = 185;
inline constexpr std::int16_t wide_range_band_left = 140;

std::int16_t row_y(const DialogFrame& d, std::int16_t row);
// x of a range text `width` pixels wide centred between band_left and the boxes.
std::int16_t range_x(std::int16_t width, std::int16_t band_left = range_band_left);

// Range texts are drawn in their colour over what is there (text is
// transparent while a dialog is shown), so a replaced text is cleared first.
void draw_range_text(DialogFrame& d, std::int16_t x, std::int16_t row, std::string_view text);
void draw_range_number(DialogFrame& d, std::int16_t x, std::int16_t row, float value, TextForm form);
// Fills (x1, y) to (x2, y + 14) of the row with colour 0.
void clear_range_area(DialogFrame& d, std::int16_t x1, std::int16_t x2, std::int16_t row);
// A whole-row range text, centred in the standard band.
void draw_centred_range(DialogFrame& d, std::int16_t row, std::string_view text);
// The same, replacing the text of the same width that stands there.
void replace_centred_range(DialogFrame& d, std::int16_t row, std::string_view text);

// Sets or clears the field's error flag and its "INCORRECT VALUE" mark on
// the field's own row; returns `passed`.
bool report_test(DialogFrame& d, std::int16_t row, bool passed);
// lo ≤ param[row] ≤ hi, reported on the row.
bool test_range(DialogFrame& d, std::int16_t row, double lo, double hi);
// lo ≤ trunc(param[1]) ≤ hi, reported on row 1; a passing value becomes the
// space resolution the dependent limits follow.
bool test_resolution(DialogFrame& d, std::int16_t lo, std::int16_t hi);

// Column of a per-resolution table for the space resolution.
std::size_t resolution_column(const DialogFrame& d);

}  // namespace ondulor
