/*
 * Runs a parameter dialog from the first screen to the start or Esc. Opening fills the shared
 * DialogFrame from the stored parameters and builds the picture; then each pass lets the field
 * editor work until a row is handed over, parses its text into the parameter array, has the
 * parameter set test it and recounts the error flags. That count goes back to the editor, which
 * holds a requested start until it is zero. The helpers further down draw range texts and record
 * test results for the parameter sets, placing everything by the same row geometry.
 */
#include "dialogs/dialog_frame.h"

#include <algorithm>
#include <cmath>

#include "shell/menu.h"
#include "views/format.h"

namespace ondulor {

namespace {

constexpr std::string_view incorrect_value_text = "INCORRECT VALUE";

constexpr std::int16_t title_colour = 10;
constexpr std::int16_t prompt_colour = 13;
constexpr std::int16_t range_colour = 12;
constexpr std::int16_t message_colour = 12;
constexpr std::int16_t help_colour = 10;
constexpr std::int16_t exit_help_colour = 11;
constexpr std::int16_t erase_colour = 0;

// Also the right end of the band in which range texts are centred, and handed to the editor on
// opening, so drawing and editing share one position. The boxes end at x = 410, left of the
// message column.
constexpr std::int16_t box_x = 310;
constexpr std::int16_t first_row_y = 100;
constexpr std::int16_t message_x = 430;
// Fifteen characters of 8 pixels, the length of the message text.
constexpr std::int16_t message_width = 120;
// Texts are 14 pixels high; the areas cleared under them are one row more.
constexpr std::int16_t text_area_height = 14;

std::int16_t text_length(std::string_view text) { return static_cast<std::int16_t>(text.size()); }

// Truncation toward zero that no float can make undefined: a value outside
// every int16 is given as 0, which no resolution test accepts either.
std::int16_t truncated(float value) {
    const float t = std::trunc(value);
    // Written as a negated test so that NaN, which fails both comparisons, also gives 0. 2.9 gives
    // 2 and 40000 gives 0.
    if (!(t >= -32768.0f && t <= 32767.0f)) return 0;
    return static_cast<std::int16_t>(t);
}

// The value in its text form; returns the number of characters.
std::int16_t form_text(float value, std::int16_t resolution, TextForm form, FieldText& text) {
    std::array<char, 24> formatted{};
    int n = 0;
    switch (form) {
        // The digit form prints `resolution` and ignores `value`, so the caller must have set the
        // space resolution first.
        case TextForm::digit: n = format_int(resolution, 1, formatted); break;
        case TextForm::exp9: n = format_exp(value, 9, 2, formatted); break;
        case TextForm::exp10: n = format_exp(value, 10, 2, formatted); break;
    }
    // A negative zero in a 9-character field takes a tenth for its sign; the
    // box holds twelve.
    n = std::min<int>(n, field_text_capacity);
    // No terminator is written; the returned length alone says where the text ends.
    std::copy_n(formatted.begin(), n, text.begin());
    return static_cast<std::int16_t>(n);
}

void draw_box(DialogFrame& d, std::int16_t row, std::int16_t colour) {
    const std::int16_t y = row_y(d, row);
    fill_box(d.g, colour, box_x, y, static_cast<std::int16_t>(box_x + 100), static_cast<std::int16_t>(y + 16));
    if (d.fields.field_len[row] != 0) {
        set_color(d.g, field_text_colour);
        move_to(d.g, box_x + 1, static_cast<std::int16_t>(y + 1));
        draw_text(d.g, std::string_view(d.fields.field_text[row].data(), field_text_capacity),
                  d.fields.field_len[row]);
    }
}

void open_dialog(DialogFrame& d, const DialogLayout& layout, ParameterSet& set, PageState& pages,
                 FieldEditorState& editor) {
    DialogFields& f = d.fields;
    f.field_count = layout.field_count;
    f.escape_flag = 0;
    f.start_flag = 0;
    f.error_count = 0;
    d.field_error.fill(0);
    pages.begin_run();  // for the run that may follow
    // A start armed in another dialog (Enter while a field was out of range,
    // then Esc) must not start this one's run without a key.
    cancel_pending_start(editor);

    // Must come before the field texts and before set.open, which both depend on the resolution.
    d.space_resolution = truncated(d.param[1]);
    for (std::int16_t k = 1; k <= f.field_count; ++k)
        f.field_len[k] = form_text(d.param[static_cast<std::size_t>(k)], d.space_resolution, layout.fields[k].form,
                                   f.field_text[k]);

    // Built on page 0 while the blank page 1 is shown.
    set_active_page(d.g, 1);
    clear_screen(d.g);
    set_visual_page(d.g, 1);
    set_active_page(d.g, 0);
    clear_screen(d.g);

    text_at(d.g, title_colour, 100, 20, process_long_names[menu_row(layout.process)]);
    set_text_transparent(d.g, 1);

    f.box_x = box_x;
    f.row_y = first_row_y;
    d.rows.first_row_y = first_row_y;
    d.rows.row_step = layout.row_step;
    // The editor compares its row_y with this to wrap the highlight from the last row to the
    // first. Three rows 50 apart give 100 + 2 × 50 = 200.
    d.rows.last_row_y = static_cast<std::int16_t>(first_row_y + (layout.field_count - 1) * layout.row_step);

    for (std::int16_t k = 1; k <= f.field_count; ++k) {
        text_at(d.g, prompt_colour, 0, row_y(d, k), layout.fields[k].prompt);
        draw_box(d, k, k == 1 ? highlighted_box_colour : other_box_colour);
    }
    // Called once the rows and the resolution are set, since range texts are placed with row_y and
    // may depend on the resolution.
    set.open(d);
    draw_help_box(d.g);

    // Row 1 matches the box drawn highlighted above and the row_y given to the editor.
    f.committed_field = 1;
    f.current_row = 1;
    set_visual_page(d.g, 0);
}

}  // namespace

std::int16_t run_dialog(const DialogLayout& layout, ParameterSet& set, const DialogRecords& records,
                        GraphicsSurface& g, KeySource& keys) {
    // The frame refers to the caller's array, so a parsed value is stored there at once and stays
    // even when its test fails or the dialog is left with Esc.
    DialogFrame d{records.parameters.param, g};
    open_dialog(d, layout, set, records.pages, records.field_editor);
    for (;;) {
        edit_fields(d.fields, d.rows, records.field_editor, g, keys);
        if (d.fields.start_flag == 1) return 0;
        if (d.fields.escape_flag == 1) return 1;
        // Not current_row: after an arrow key that already names the new row, while the text still
        // belongs to the old one.
        const auto field = d.fields.committed_field;
        parse_number(d.fields.edit_len, d.param[static_cast<std::size_t>(field)], d.fields.edit_text);
        set.test_committed(d, field);
        std::int16_t errors = 0;
        for (std::int16_t k = 1; k <= d.fields.field_count; ++k)
            errors = static_cast<std::int16_t>(errors + d.field_error[k]);
        // The next edit_fields call reads this. After Enter on a changed field, a sum of 0 starts
        // the run without another key; with a sum of 1 the start stays pending until the value is
        // corrected.
        d.fields.error_count = errors;
    }
}

// The height is fixed, so a layout's last box must end above y = 250; three rows 50 apart end at
// 216.
void draw_help_box(GraphicsSurface& g) {
    text_at(g, help_colour, 0, 250, "Use");
    // Up arrow, then down arrow.
    move_to(g, 30, 250);
    line_to(g, 30, 264);
    move_to(g, 30, 250);
    line_to(g, 27, 254);
    move_to(g, 30, 250);
    line_to(g, 33, 254);
    move_to(g, 40, 250);
    line_to(g, 40, 264);
    move_to(g, 40, 264);
    line_to(g, 37, 261);
    move_to(g, 40, 264);
    line_to(g, 43, 261);
    text_at(g, help_colour, 50, 250, "to change window");
    text_at(g, help_colour, 208, 250, "Press enter to start PROGRAM");
    text_at(g, exit_help_colour, 132, 300, "Press ESC to exit");
}

std::int16_t row_y(const DialogFrame& d, std::int16_t row) {
    return static_cast<std::int16_t>(d.rows.first_row_y + (row - 1) * d.rows.row_step);
}

// A width of 80 in the standard band gives 185 + (310 − 185 − 80) / 2 = 207, the half pixel being
// dropped. A text wider than the band begins left of it.
std::int16_t range_x(std::int16_t width, std::int16_t band_left) {
    return static_cast<std::int16_t>(band_left + (box_x - band_left - width) / 2);
}

void draw_range_text(DialogFrame& d, std::int16_t x, std::int16_t row, std::string_view text) {
    text_at(d.g, range_colour, x, row_y(d, row), text);
}

void draw_range_number(DialogFrame& d, std::int16_t x, std::int16_t row, float value, TextForm form) {
    FieldText text{};
    const std::int16_t n = form_text(value, d.space_resolution, form, text);
    draw_range_text(d, x, row, std::string_view(text.data(), static_cast<std::size_t>(n)));
}

void clear_range_area(DialogFrame& d, std::int16_t x1, std::int16_t x2, std::int16_t row) {
    const std::int16_t y = row_y(d, row);
    fill_box(d.g, erase_colour, x1, y, x2, static_cast<std::int16_t>(y + text_area_height));
}

void draw_centred_range(DialogFrame& d, std::int16_t row, std::string_view text) {
    draw_range_text(d, range_x(static_cast<std::int16_t>(8 * text_length(text))), row, text);
}

void replace_centred_range(DialogFrame& d, std::int16_t row, std::string_view text) {
    const auto width = static_cast<std::int16_t>(8 * text_length(text));
    const std::int16_t x = range_x(width);
    // The filled corners are inclusive, hence the − 1. Only the new text's width is cleared, so a
    // longer old text would leave its ends standing.
    clear_range_area(d, x, static_cast<std::int16_t>(x + width - 1), row);
    draw_range_text(d, x, row, text);
}

bool report_test(DialogFrame& d, std::int16_t row, bool passed) {
    d.field_error[row] = passed ? 0 : 1;
    const std::int16_t y = row_y(d, row);
    // Erased on every test, so that a pass removes an old mark and a repeated failure does not
    // draw over one.
    fill_box(d.g, erase_colour, message_x, y, message_x + message_width, y + text_area_height);
    if (!passed) text_at(d.g, message_colour, message_x, y, incorrect_value_text);
    return passed;
}

bool test_range(DialogFrame& d, std::int16_t row, double lo, double hi) {
    const double v = d.param[static_cast<std::size_t>(row)];
    // NaN fails both comparisons and is reported as out of range.
    return report_test(d, row, lo <= v && v <= hi);
}

bool test_resolution(DialogFrame& d, std::int16_t lo, std::int16_t hi) {
    const float t = std::trunc(d.param[1]);
    const bool passed = static_cast<float>(lo) <= t && t <= static_cast<float>(hi);
    // A rejected value leaves the last accepted resolution in force, so dependent limits do not
    // move. With limits 1 and 3, 3.9 passes as 3 while 0.9 fails as 0; param[1] itself keeps its
    // fraction.
    if (passed) d.space_resolution = static_cast<std::int16_t>(t);
    return report_test(d, 1, passed);
}

// Gives 1 to 3, never 0, so a table indexed with it needs its first resolution at index 1.
std::size_t resolution_column(const DialogFrame& d) {
    // The stored resolution is always an accepted one; the clamp only keeps
    // the table index valid.
    return static_cast<std::size_t>(std::clamp<std::int16_t>(d.space_resolution, 1, 3));
}

}  // namespace ondulor
