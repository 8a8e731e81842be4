#include "dialogs/field_editor.h"

#include <algorithm>
#include <string_view>

#include "shell/keyboard.h"

namespace ondulor {

namespace {

// The editor's screen texts.
constexpr std::string_view wrong_input_text = "WRONG INPUT";
constexpr std::string_view wrong_order_text = "WRONG ORDER";
constexpr std::string_view wait_please_text = "WAIT PLEASE";

constexpr std::int16_t message_colour = 11;
constexpr std::int16_t wait_colour = 9;
constexpr std::int16_t erase_colour = 0;

constexpr std::int16_t esc_char = 27;
constexpr std::int16_t enter_char = 13;

std::int16_t text_length(std::string_view text) { return static_cast<std::int16_t>(text.size()); }

std::string_view chars(const FieldText& text) { return {text.data(), text.size()}; }

void draw_box(GraphicsSurface& g, const DialogFields& f, std::int16_t colour) {
    fill_box(g, colour, f.box_x, f.row_y, f.box_x + 100, f.row_y + 16);
}

void draw_field_text(GraphicsSurface& g, const DialogFields& f, std::int16_t row) {
    if (f.field_len[row] == 0) return;
    text_at(g, field_text_colour, f.box_x + 1, f.row_y + 1, chars(f.field_text[row]), f.field_len[row]);
}

void clear_message(GraphicsSurface& g, const DialogFields& f) {
    fill_box(g, erase_colour, f.box_x + 240, f.row_y, f.box_x + 328, f.row_y + 14);
}

// Character cell k (1 … 12) of the typed text.
int cell_x(const DialogFields& f, int k) { return f.box_x + 8 * (k - 1) + 1; }

// The typed character as the field stores it, or 0 when the key types nothing
// a number can contain. Where the comma is the decimal point, students type
// "2,5"; it is taken and shown as the point rather than dropped into 25.
char accepted_char(std::int16_t ascii) {
    if (ascii == 'e') return 'E';
    if (ascii == ',') return '.';
    if ((ascii >= '0' && ascii <= '9') || ascii == '.' || ascii == '+' || ascii == '-' || ascii == 'E')
        return static_cast<char>(ascii);
    return 0;
}

// A key as the editor sees it: its two codes and, for a pointer press, the
// row it pointed at (0: none).
struct EditorKey {
    std::int16_t scan = 0;
    std::int16_t ascii = 0;
    std::int16_t pointed_row = 0;
};

// A pointer press on another row moves there as the arrows would step there.
bool moves_by_pointer(const DialogFields& f, const EditorKey& key) {
    return key.scan == scan::pointer && key.pointed_row != 0 && key.pointed_row != f.current_row;
}

void move_highlight(DialogFields& f, const RowGeometry& rows, GraphicsSurface& g, const EditorKey& key) {
    draw_box(g, f, other_box_colour);
    draw_field_text(g, f, f.current_row);
    clear_message(g, f);
    if (key.scan == scan::pointer) {
        f.current_row = key.pointed_row;
        f.row_y = static_cast<std::int16_t>(rows.first_row_y + (key.pointed_row - 1) * rows.row_step);
    } else if (key.scan == scan::up) {
        if (f.row_y > rows.first_row_y) {
            --f.current_row;
            f.row_y = static_cast<std::int16_t>(f.row_y - rows.row_step);
        } else {
            f.row_y = rows.last_row_y;
            f.current_row = f.field_count;
        }
    } else {
        if (f.row_y < rows.last_row_y) {
            ++f.current_row;
            f.row_y = static_cast<std::int16_t>(f.row_y + rows.row_step);
        } else {
            f.row_y = rows.first_row_y;
            f.current_row = 1;
        }
    }
    draw_box(g, f, highlighted_box_colour);
    draw_field_text(g, f, f.current_row);
}

void start_run(DialogFields& f, FieldEditorState& editor, GraphicsSurface& g) {
    editor.start_pending = 0;
    set_text_transparent(g, 0);
    f.start_flag = 1;
    set_active_page(g, 1);
    clear_screen(g);
    set_active_page(g, 0);
    clear_screen(g);
    text_at(g, wait_colour, 200, 150, wait_please_text, text_length(wait_please_text));
}

// What the loop does after a key was handled.
enum class EditorAction {
    none,       // poll again (a character typed or ignored, a move, no key)
    leave,      // Esc: back to the dialog with escape_flag
    start,      // the run starts
    commit,     // Enter or an arrow ends an edit: check the typed text and store it
    hand_over,  // the highlight moved after an arrow's commit: back to the dialog
};

enum class CommitResult { nothing, accepted, rejected };

void erase_last_character(DialogFields& f, FieldEditorState& editor, GraphicsSurface& g) {
    const int k = f.edit_len;
    --f.edit_len;
    fill_box(g, highlighted_box_colour, cell_x(f, k), f.row_y + 1, cell_x(f, k) + 8, f.row_y + 15);
    editor.modified = 1;
}

void type_character(DialogFields& f, FieldEditorState& editor, GraphicsSurface& g, char c) {
    if (f.edit_len >= field_text_capacity) return;
    editor.modified = 1;
    // The first character replaces the whole old text.
    if (f.edit_len == 0) draw_box(g, f, highlighted_box_colour);
    f.edit_text[static_cast<std::size_t>(f.edit_len)] = c;
    ++f.edit_len;
    text_at(g, field_text_colour, cell_x(f, f.edit_len), f.row_y + 1, std::string_view(&c, 1), 1);
}

// One key (or none: both codes 0) against the editor's state.
EditorAction handle_key(DialogFields& f, const RowGeometry& rows, FieldEditorState& editor, GraphicsSurface& g,
                        const EditorKey& key) {
    const std::int16_t scan_code = key.scan;
    const std::int16_t ascii = key.ascii;
    if (ascii == esc_char) return EditorAction::leave;
    if (ascii == enter_char) {
        editor.start_pending = 1;
        if (editor.modified == 1) {
            editor.modified = 0;
            f.committed_field = f.current_row;
            f.start_flag = 0;
            return EditorAction::commit;
        }
    }
    // A start stays armed while fields are out of range, so that the run
    // begins on the first pass after the dialog has found the corrected value
    // in range, without another key.
    if (editor.start_pending == 1 && f.error_count == 0) return EditorAction::start;
    if (scan_code == scan::backspace && f.edit_len >= 1) erase_last_character(f, editor, g);
    if (const char c = accepted_char(ascii); c != 0) {
        type_character(f, editor, g, c);
        return EditorAction::none;
    }
    if (scan_code != scan::up && scan_code != scan::down && !moves_by_pointer(f, key)) return EditorAction::none;
    if (editor.modified == 1) {
        // The arrow (or the pointer) commits first; the same key then moves the highlight
        // once the text has passed the check.
        editor.read_new_key = 0;
        editor.modified = 0;
        editor.start_pending = 0;
        f.committed_field = f.current_row;
        return EditorAction::commit;
    }
    move_highlight(f, rows, g, key);
    if (editor.read_new_key == 0) return EditorAction::hand_over;
    f.edit_len = 0;
    return EditorAction::none;
}

// The syntax check of the typed text; an accepted text becomes the field's.
CommitResult commit_typed_text(DialogFields& f, FieldEditorState& editor, GraphicsSurface& g) {
    if (f.edit_len == 0) return CommitResult::nothing;
    const std::string_view typed(f.edit_text.data(), static_cast<std::size_t>(f.edit_len));
    const NumberSyntax verdict = check_number_syntax(typed);
    clear_message(g, f);
    if (verdict == NumberSyntax::accepted) {
        FieldText& stored = f.field_text[f.current_row];
        std::copy(typed.begin(), typed.end(), stored.begin());
        f.field_len[f.current_row] = f.edit_len;
        return CommitResult::accepted;
    }
    const std::string_view message = verdict == NumberSyntax::wrong_order ? wrong_order_text : wrong_input_text;
    text_at(g, message_colour, f.box_x + 240, f.row_y, message, text_length(message));
    editor.read_new_key = 1;
    editor.start_pending = 0;
    return CommitResult::rejected;
}

}  // namespace

void cancel_pending_start(FieldEditorState& editor) { editor.start_pending = 0; }

std::int16_t field_row_at(const DialogFields& fields, const RowGeometry& rows, PagePoint at) {
    if (at.x < 0 || at.x > fields.box_x + 100) return 0;
    for (std::int16_t k = 1; k <= fields.field_count; ++k) {
        const int y = rows.first_row_y + (k - 1) * rows.row_step;
        if (at.y >= y && at.y <= y + 16) return k;
    }
    return 0;
}

void edit_fields(DialogFields& f, const RowGeometry& rows, FieldEditorState& editor, GraphicsSurface& g,
                 KeySource& keys) {
    editor.read_new_key = 1;
    f.edit_len = 0;
    EditorKey key;
    for (;;) {
        bool no_key = false;
        // After an arrow's commit the same key is handled once more.
        if (editor.read_new_key == 1) {
            PagePoint where;
            read_input_nowait(keys, key.scan, key.ascii, where);
            key.pointed_row = key.scan == scan::pointer ? field_row_at(f, rows, where) : 0;
            no_key = key.scan == 0 && key.ascii == 0;
            // No key will come any more: the dialog is left as with Esc.
            if (no_key && keys.gone()) {
                f.escape_flag = 1;
                return;
            }
        }
        switch (handle_key(f, rows, editor, g, key)) {
            case EditorAction::none:
                if (no_key) keys.idle();
                break;
            case EditorAction::leave: f.escape_flag = 1; return;
            case EditorAction::start: start_run(f, editor, g); return;
            case EditorAction::hand_over: return;
            case EditorAction::commit:
                if (commit_typed_text(f, editor, g) == CommitResult::accepted && key.ascii == enter_char) return;
                // Going on after a commit or a syntax message begins a fresh text.
                if (editor.read_new_key == 1) f.edit_len = 0;
                break;
        }
    }
}

}  // namespace ondulor
