#pragma once
// The key loop shared by all parameter dialogs: it moves the highlight
// between the input fields, takes the typed characters, checks the syntax of a
// committed text and starts the run. Range tests are the dialog's business.
#include <cstdint>

#include "dialogs/parse_number.h"
#include "numerics/one_based.h"
#include "platform/key_source.h"
#include "shell/graphics.h"

namespace ondulor {

inline constexpr std::int16_t max_dialog_fields = 5;

// The input boxes of every dialog: the highlighted one, the others, and the
// text typed into them.
inline constexpr std::int16_t highlighted_box_colour = 14;
inline constexpr std::int16_t other_box_colour = 11;
inline constexpr std::int16_t field_text_colour = 0;

// What a dialog hands to edit_fields; the dialog owns it.
struct DialogFields {
    std::int16_t field_count = 3;      // 3 … 5
    std::int16_t committed_field = 1;  // written: the field handed over last
    std::int16_t current_row = 1;      // the highlighted field, 1-based
    OneBased<FieldText, max_dialog_fields> field_text{};
    OneBased<std::int16_t, max_dialog_fields> field_len{};  // 0: the box shows no text
    std::int16_t box_x = 310;  // left x of the input boxes
    std::int16_t row_y = 100;  // y of the highlighted row
    // The characters typed since the row was entered or last committed; after
    // a commit they are still here for the dialog to parse.
    FieldText edit_text{};
    std::int16_t edit_len = 0;
    std::int16_t start_flag = 0;   // written: 1 when the run starts
    std::int16_t error_count = 0;  // read: fields whose value is out of range
    std::int16_t escape_flag = 0;  // written: 1 after Esc
};

// Rows of a dialog: field k lies at y = first_row_y + (k − 1) × row_step.
struct RowGeometry {
    std::int16_t first_row_y = 100;
    std::int16_t last_row_y = 100;
    std::int16_t row_step = 0;
};

// The editor's own state, kept for the whole program run.
struct FieldEditorState {
    // 1: poll a new key next; 0: handle the last key once more (the arrow key
    // that committed a text then moves the highlight).
    std::int16_t read_new_key = 1;
    // 1 once the highlighted row was typed into since its last commit.
    std::int16_t modified = 0;
    // 1 after Enter: the run starts as soon as no field is out of range.
    std::int16_t start_pending = 0;
};

// Runs the key loop until one of three things: Esc, or a keyboard that is
// gone (escape_flag = 1); the
// start of the run (start_flag = 1, both pages cleared and "WAIT PLEASE"
// shown on page 0); or a row handed over after Enter or an arrow key, named
// by committed_field, with the committed text in edit_text/edit_len (and in
// the field's field_text) or, after an arrow key on a row whose typing was
// all erased, with edit_len = 0. After an arrow key current_row and row_y
// already name the new row. Never waits: when no key is there it calls
// keys.idle() and polls again. Each key is turned into one action (poll
// again, leave, start, commit, hand over) that the loop carries out.
void edit_fields(DialogFields& fields, const RowGeometry& rows, FieldEditorState& editor, GraphicsSurface& g,
                 KeySource& keys);

// The field whose row holds the page point (its prompt, its range or its
// box, from the left edge to the box's right one), or 0: a click or tap there
// moves the highlight to that field as the arrow keys would, committing a
// typed text first.
std::int16_t field_row_at(const DialogFields& fields, const RowGeometry& rows, PagePoint at);

// Called by a dialog as it opens, so that a start requested in an earlier
// dialog (Enter while a field was out of range, then Esc) cannot start this
// dialog's run without a key.
void cancel_pending_start(FieldEditorState& editor);

}  // namespace ondulor
