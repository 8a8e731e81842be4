/*
 * Drives edit_fields, the keyboard and pointer editor of a parameter dialog, over scripted keys
 * and checks the state it leaves and the pixels it drew. A small dialog of three rows is painted
 * on a surface, a key list or key script is fed in, and the test then reads the dialog's flags and
 * texts. Pictures are checked by drawing the expected box or message on a second, fresh surface
 * and comparing regions. The editor state outlives a single call, so several tests call the editor
 * twice to see what carries over, above all a start that is waiting for its fields to be in range.
 */
#include "dialogs/field_editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/parse_number.h"
#include "platform/script_keys.h"
#include "test_support.h"

namespace ondulor {
namespace {

using testing::all_pixels;
using testing::ListKeys;
using testing::Rect;
using testing::Surface;

// A three-row dialog as the dialogs lay it out: boxes at x = 310, rows 40
// pixels apart from y = 100.
constexpr std::int16_t box_x = 310;
// First row's y, last row's y and the step between rows; these must agree with row_y below, which
// gives 100, 140 and 180.
constexpr RowGeometry three_rows{100, 180, 40};
// Rows count from 1, as in the dialog's own arrays: row 2 is 100 + 1 * 40 = 140.
constexpr std::int16_t row_y(int row) { return static_cast<std::int16_t>(100 + (row - 1) * 40); }

// Both corners belong to the box, so it is 101 by 17 pixels, the same corners draw_box passes to
// rectangle.
Rect box_rect(int row) { return {box_x, row_y(row), box_x + 100, row_y(row) + 16}; }
// The message stands on its row's own line, to the right of the box: x runs from 550 to 638.
Rect message_rect(int row) { return {box_x + 240, row_y(row), box_x + 328, row_y(row) + 14}; }

// A key word carries the scan code in its high byte and the character in its low byte. The cast to
// unsigned char keeps a negative char from spreading its sign bits over the scan code.
std::uint16_t key(char c) {
    return static_cast<std::uint16_t>((us_scan_code(c) << 8) | static_cast<unsigned char>(c));
}

// Turns text into key words, then appends keys that have no character, such as Enter or the
// arrows.
std::vector<std::uint16_t> typed(std::string_view text, std::initializer_list<std::uint16_t> then = {}) {
    std::vector<std::uint16_t> words;
    for (const char c : text) words.push_back(key(c));
    words.insert(words.end(), then);
    return words;
}

// The text arrays have a separate length, so only the first len characters count; anything behind
// them may be left over from a longer text.
std::string text_of(const FieldText& text, std::int16_t len) {
    return std::string(text.data(), static_cast<std::size_t>(len));
}

// Both the dialog under test and every expected picture go through here, since a pixel comparison
// holds only if font and transparency are the same on both sides.
void load_screen_font(Surface& s) {
    load_fonts(s.g);
    set_text_transparent(s.g, 1);
}

// An input box with its text, drawn the way a dialog draws it.
void draw_box(Surface& s, int row, std::int16_t colour, std::string_view text) {
    // The fill must come before the text, which it would otherwise cover. The text starts one
    // pixel in from the box's top left corner.
    set_color(s.g, colour);
    rectangle(s.g, box_x, row_y(row), box_x + 100, static_cast<std::int16_t>(row_y(row) + 16), true);
    set_color(s.g, 0);
    move_to(s.g, box_x + 1, static_cast<std::int16_t>(row_y(row) + 1));
    draw_text(s.g, text, static_cast<std::int16_t>(text.size()));
}

// Colour and place must match what the editor uses for its messages, because message_shows
// compares pixel by pixel.
void draw_message(Surface& s, int row, std::string_view text) {
    set_color(s.g, 11);
    move_to(s.g, box_x + 240, row_y(row));
    draw_text(s.g, text, static_cast<std::int16_t>(text.size()));
}

// Pixels of r on page 0 agree with the same region of the expected picture.
::testing::AssertionResult same_region(const Raster& actual, const Raster& expected, Rect r) {
    // The bounds are inclusive, as in Rect. The first differing pixel ends the search and is the
    // one reported.
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x)
            if (actual.page_pixel(0, x, y) != expected.page_pixel(0, x, y))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << actual.page_pixel(0, x, y)
                       << ", the expected picture has " << expected.page_pixel(0, x, y);
    return ::testing::AssertionSuccess();
}

// The box of a row shows exactly this text on this colour.
::testing::AssertionResult box_shows(const Surface& s, int row, std::int16_t colour, std::string_view text) {
    // The expected box is painted on an empty surface, so remains of an earlier, longer text in
    // the real box also count as a difference.
    Surface expected{testing::build_data_files()};
    load_screen_font(expected);
    draw_box(expected, row, colour, text);
    return same_region(s.raster, expected.raster, box_rect(row));
}

::testing::AssertionResult message_shows(const Surface& s, int row, std::string_view text) {
    Surface expected{testing::build_data_files()};
    load_screen_font(expected);
    draw_message(expected, row, text);
    return same_region(s.raster, expected.raster, message_rect(row));
}

// Indexed from 0, so row r has its text at r - 1.
const char* const initial_texts[] = {"1", "2.00e+000", "3.00e+000"};

// A three-row dialog drawn with row 1 highlighted, and the editor's state.
struct DialogOnScreen {
    // The editor state is kept beside the fields and is not reset between runs: a second run on
    // the same object sees whatever the first left pending.
    Surface s{testing::build_data_files()};
    DialogFields fields;
    FieldEditorState editor;

    // Paints the starting picture itself, since the editor is handed a dialog already on screen
    // with row 1 highlighted in colour 14 and the others in 11.
    DialogOnScreen() {
        load_screen_font(s);
        fields.field_count = 3;
        fields.box_x = box_x;
        fields.row_y = row_y(1);
        fields.current_row = 1;
        for (int row = 1; row <= 3; ++row) {
            const std::string_view text = initial_texts[row - 1];
            std::copy(text.begin(), text.end(), fields.field_text[row].begin());
            fields.field_len[row] = static_cast<std::int16_t>(text.size());
            draw_box(s, row, row == 1 ? 14 : 11, text);
        }
    }

    // Runs the editor over these keys; Esc follows them unless told otherwise.
    long run(const std::vector<std::uint16_t>& words, bool esc_when_done = true) {
        // The number of polls tells the tests whether the editor returned at once or read further
        // keys. With esc_when_done, escape_flag tells the same: it stays 0 if the editor returned
        // before reaching the Esc.
        ListKeys keys(words, esc_when_done);
        edit_fields(fields, three_rows, editor, s.g, keys);
        return keys.polls;
    }

    // The same over a key script, for the pointer's point: tokens; Esc follows.
    long run_script(std::string_view text) {
        const KeyScript script = parse_key_script(text);
        EXPECT_EQ(script.error, "") << text;
        ScriptKeySource keys(script, s.raster, s.console, nullptr, 0, nullptr);
        edit_fields(fields, three_rows, editor, s.g, keys);
        return keys.polls();
    }

    std::string field(int row) const { return text_of(fields.field_text[row], fields.field_len[row]); }
};

// The font check sits in SetUp because a fatal assertion cannot be used in a constructor. Without
// a font, the real and the expected picture could agree with no text in either.
struct EditorFixture : ::testing::Test, DialogOnScreen {
    void SetUp() override { ASSERT_TRUE(s.raster.font_selected()) << s.console_text.str(); }
};

// What Enter makes of a typed text: stored, or refused with one of the two messages.
enum class Verdict { accepted, wrong_input, wrong_order };

TEST(FieldEditor, TypedTextsAndTheirVerdicts) {
    struct Case {
        const char* text;
        Verdict verdict;
        std::optional<float> value;
    };
    using enum Verdict;
    // A case without a value checks acceptance alone. Exponents beyond the range are held at its
    // ends, so 1E99 reads as 1e36 and 1E-99 as 1e-36, while the four-digit exponent of 1E1234 is
    // refused with a message of its own.
    const Case cases[] = {
        {"1E5", accepted, 1e5f},   {"1.E5", accepted, 1e5f},   {".5", accepted, 0.5f},
        {"-.5", accepted, -0.5f},  {"12.", accepted, {}},      {"+3", accepted, 3.0f},
        {"0.05", accepted, 0.05f}, {"1E-3", accepted, 1e-3f},  {".E5", accepted, 0.0f},
        {"1E99", accepted, 1e36f}, {"1E-99", accepted, 1e-36f}, {"0", accepted, 0.0f},
        {"05", accepted, 5.0f},    {"-0", accepted, 0.0f},     {"70", accepted, 70.0f},
        {"100", accepted, 100.0f},
        {".", wrong_input, {}},    {"+", wrong_input, {}},     {"-", wrong_input, {}},
        {"+.", wrong_input, {}},   {"E5", wrong_input, {}},    {"5E", wrong_input, {}},
        {"5E+", wrong_input, {}},  {"1-2", wrong_input, {}},   {"+-1", wrong_input, {}},
        {"1..2", wrong_input, {}}, {"1E1234", wrong_order, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new dialog for each case, so that no message or refused text of the case before is
        // still on screen.
        DialogOnScreen f;
        ASSERT_TRUE(f.s.raster.font_selected());
        const std::string text = c.text;
        f.run(typed(text, {key_word::enter}));
        if (c.verdict == accepted) {
            EXPECT_EQ(f.fields.escape_flag, 0);
            EXPECT_EQ(f.fields.start_flag, 0);
            EXPECT_EQ(f.fields.committed_field, 1);
            EXPECT_EQ(f.field(1), text);
            EXPECT_EQ(text_of(f.fields.edit_text, f.fields.edit_len), text);
            EXPECT_TRUE(all_pixels(f.s.raster, 0, message_rect(1), 0));
            if (c.value) {
                // No case expects -7, so a parse that left the variable untouched would show up.
                float value = -7.0f;
                parse_number(f.fields.edit_len, value, f.fields.edit_text);
                EXPECT_EQ(value, *c.value);
            }
        } else {
            // Refused: the editor stayed in its loop until the Esc that followed.
            EXPECT_EQ(f.fields.escape_flag, 1);
            // A refused text is never stored; the row keeps its initial value although the box
            // still shows what was typed.
            EXPECT_EQ(f.field(1), "1");
            EXPECT_TRUE(message_shows(f.s, 1, c.verdict == wrong_order ? "WRONG ORDER" : "WRONG INPUT"));
        }
        // Either way the typed characters are what the box shows.
        EXPECT_TRUE(box_shows(f.s, 1, 14, text));
        EXPECT_EQ(f.fields.current_row, 1);
    }
}

TEST_F(EditorFixture, LowerCaseE_isStoredAsTheExponentMark) {
    run(typed("2e3", {key_word::enter}));
    EXPECT_EQ(field(1), "2E3");
    EXPECT_TRUE(box_shows(s, 1, 14, "2E3"));
}

// A European keyboard habit: the comma is the decimal point, stored and
// shown as one, so "2,5" is 2.5 and not 25.
TEST_F(EditorFixture, Comma_isStoredAndShownAsTheDecimalPoint) {
    run(typed("2,5", {key_word::enter}));
    EXPECT_EQ(field(1), "2.5");
    EXPECT_TRUE(box_shows(s, 1, 14, "2.5"));
    float value = 0.0f;
    parse_number(fields.edit_len, value, fields.edit_text);
    EXPECT_EQ(value, 2.5f);
}

TEST_F(EditorFixture, KeysOutsideTheNumberAlphabet_areIgnored) {
    // Of these keys only the 7 may reach the text; a stray F1, arrow, blank or letter must neither
    // end the editor nor leave a mark in the box.
    run(typed("x", {key_word::function_key(1), key_word::left, key(' '), key('7'), key('/'), key_word::enter}));
    EXPECT_EQ(fields.escape_flag, 0);
    EXPECT_EQ(field(1), "7");
    EXPECT_TRUE(box_shows(s, 1, 14, "7"));
}

TEST_F(EditorFixture, ThirteenthCharacter_changesNothing) {
    // Thirteen characters go in and twelve stay: the last 3 is dropped, and Enter still commits
    // the rest.
    run(typed("1234567890123", {key_word::enter}));
    EXPECT_EQ(field(1), "123456789012");
    EXPECT_TRUE(box_shows(s, 1, 14, "123456789012"));
}

TEST_F(EditorFixture, Backspace_repaintsTheFreedCellYellow) {
    // The comparison is with a box that only ever held "5", so any pixel left of the 7 fails it.
    run(typed("57", {key_word::backspace}));
    EXPECT_TRUE(box_shows(s, 1, 14, "5"));
}

TEST_F(EditorFixture, BackspaceAfterTheFirstCharacter_leavesAnEmptyYellowBox) {
    run(typed("5", {key_word::backspace}));
    EXPECT_TRUE(all_pixels(s.raster, 0, box_rect(1), 14));
}

TEST_F(EditorFixture, BackspaceWithNothingTyped_isIgnored) {
    // The row stays unmodified, so Enter starts the run instead of committing.
    run({key_word::backspace, key_word::enter});
    EXPECT_EQ(fields.start_flag, 1);
}

TEST_F(EditorFixture, ArrowsWrapFromFirstToLastRowAndBack) {
    run({key_word::up});
    EXPECT_EQ(fields.current_row, 3);
    EXPECT_EQ(fields.row_y, 180);
    EXPECT_TRUE(box_shows(s, 1, 11, "1"));
    EXPECT_TRUE(box_shows(s, 3, 14, "3.00e+000"));

    // The Esc that closed the first run left this set; it is cleared so that the second run begins
    // like a fresh one.
    fields.escape_flag = 0;
    run({key_word::down});
    EXPECT_EQ(fields.current_row, 1);
    EXPECT_EQ(fields.row_y, 100);
    EXPECT_TRUE(box_shows(s, 3, 11, "3.00e+000"));
    EXPECT_TRUE(box_shows(s, 1, 14, "1"));
}

TEST_F(EditorFixture, ArrowWithoutTyping_movesWithoutReturning) {
    // Two moves in one call: had the editor returned after the first Down, the row would be 2 and
    // escape_flag 0.
    run({key_word::down, key_word::down});
    EXPECT_EQ(fields.escape_flag, 1);
    EXPECT_EQ(fields.current_row, 3);
    EXPECT_TRUE(box_shows(s, 2, 11, "2.00e+000"));
}

TEST_F(EditorFixture, DownAfterAValidValue_commitsMovesAndReturnsOnce) {
    const long polls = run(typed("42", {key_word::down}), false);
    EXPECT_EQ(polls, 3);  // returned right after the move, no further key read
    EXPECT_EQ(fields.escape_flag, 0);
    // The highlight has already moved on at the return, so committed_field is what tells the
    // dialog which row edit_text belongs to.
    EXPECT_EQ(fields.committed_field, 1);
    EXPECT_EQ(fields.current_row, 2);
    EXPECT_EQ(fields.row_y, 140);
    EXPECT_EQ(field(1), "42");
    EXPECT_EQ(text_of(fields.edit_text, fields.edit_len), "42");
    EXPECT_TRUE(box_shows(s, 1, 11, "42"));
    EXPECT_TRUE(box_shows(s, 2, 14, "2.00e+000"));
}

// A row is its prompt, its range and its box: from x = 0 to the box's right
// edge, from the row's y to 16 below it.
TEST(FieldEditor, PointerRowsAreTheDialogsRows) {
    DialogFields fields;
    fields.field_count = 3;
    fields.box_x = box_x;
    struct Case {
        PagePoint at;
        std::int16_t row;
    };
    // The edges belong to the row: (410, 116) is the last point of row 1, while x = 411 or y = 117
    // is just outside. Row 0 means no row, as in the gap from 117 to 139.
    const Case cases[] = {
        {{0, 100}, 1},   {{410, 116}, 1}, {{200, 140}, 2}, {{310, 196}, 3}, {{411, 100}, 0},
        {{360, 99}, 0},  {{360, 117}, 0}, {{360, 139}, 0}, {{360, 197}, 0}, {{500, 180}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(field_row_at(fields, three_rows, c.at), c.row) << c.at.x << ", " << c.at.y;
}

TEST_F(EditorFixture, PointerOnAnotherRow_movesTheHighlightThereWithoutReturning) {
    // Row 3 spans y = 180 to 196, so 188 hits it from row 1 directly, without passing through row
    // 2.
    run_script("point:360,188");
    EXPECT_EQ(fields.escape_flag, 1);
    EXPECT_EQ(fields.current_row, 3);
    EXPECT_EQ(fields.row_y, 180);
    EXPECT_TRUE(box_shows(s, 1, 11, "1"));
    EXPECT_TRUE(box_shows(s, 2, 11, "2.00e+000"));
    EXPECT_TRUE(box_shows(s, 3, 14, "3.00e+000"));
}

TEST_F(EditorFixture, PointerAfterTyping_commitsThenMovesAndReturnsOnce) {
    // y = 145 lies in row 2, and x = 0 shows that the prompt side counts too. The F1 must stay
    // unread: an editor that went on would ignore it and then leave by the Esc.
    run_script("\"42\" point:0,145 F1");
    EXPECT_EQ(fields.escape_flag, 0);
    EXPECT_EQ(fields.committed_field, 1);
    EXPECT_EQ(fields.current_row, 2);
    EXPECT_EQ(fields.row_y, 140);
    EXPECT_EQ(field(1), "42");
    EXPECT_TRUE(box_shows(s, 1, 11, "42"));
    EXPECT_TRUE(box_shows(s, 2, 14, "2.00e+000"));
}

TEST_F(EditorFixture, PointerOnTheHighlightedRowOrBesideTheRows_changesNothing) {
    // The points are in the highlighted row, right of the boxes, and between rows 1 and 2. The
    // closing Enter shows that the 7 was still being edited after all three.
    run_script("\"7\" point:360,108 point:500,140 point:360,130 Enter");
    EXPECT_EQ(fields.escape_flag, 0);
    EXPECT_EQ(fields.current_row, 1);
    EXPECT_EQ(field(1), "7");
    EXPECT_TRUE(box_shows(s, 1, 14, "7"));
}

TEST_F(EditorFixture, DownAfterAnInvalidValue_showsWrongInputAndStays) {
    run(typed("1-2", {key_word::down}));
    EXPECT_EQ(fields.escape_flag, 1);
    EXPECT_EQ(fields.current_row, 1);
    EXPECT_EQ(field(1), "1");
    EXPECT_TRUE(message_shows(s, 1, "WRONG INPUT"));
    EXPECT_TRUE(box_shows(s, 1, 14, "1-2"));
    EXPECT_TRUE(box_shows(s, 2, 11, "2.00e+000"));
}

TEST_F(EditorFixture, UpAfterErasingEveryTypedCharacter_handsOverNoText) {
    // An erased row still counts as edited, so the editor returns and names it, but with length 0;
    // the stored text is kept and repainted.
    run(typed("5", {key_word::backspace, key_word::up}), false);
    EXPECT_EQ(fields.escape_flag, 0);
    EXPECT_EQ(fields.edit_len, 0);
    EXPECT_EQ(fields.committed_field, 1);
    EXPECT_EQ(fields.current_row, 3);
    EXPECT_EQ(field(1), "1");
    EXPECT_TRUE(box_shows(s, 1, 11, "1"));
}

TEST_F(EditorFixture, EnterAfterErasingEveryTypedCharacter_commitsNothingAndStarts) {
    // The start follows on the next pass, after a poll that finds no key.
    run(typed("5", {key_word::backspace, key_word::enter}), false);
    EXPECT_EQ(fields.start_flag, 1);
    EXPECT_EQ(field(1), "1");
}

TEST_F(EditorFixture, LeavingTheRow_clearsItsSyntaxMessage) {
    // The refused text no longer counts as typed, so Down moves on without trying to commit it
    // again.
    run(typed(".", {key_word::enter, key_word::down}));
    EXPECT_EQ(fields.current_row, 2);
    EXPECT_TRUE(all_pixels(s.raster, 0, message_rect(1), 0));
    EXPECT_TRUE(box_shows(s, 1, 11, "1"));  // the refused text is gone with the highlight
}

TEST_F(EditorFixture, AcceptedCommitOnTheRow_clearsItsSyntaxMessage) {
    run(typed(".", {key_word::enter, key('5'), key_word::enter}));
    EXPECT_EQ(fields.escape_flag, 0);
    EXPECT_EQ(field(1), "5");
    EXPECT_TRUE(all_pixels(s.raster, 0, message_rect(1), 0));
}

TEST_F(EditorFixture, RefusedText_replacedByTheNextTypedCharacter) {
    // Typing after a refusal begins a new text: the box shows 8, not 1..28.
    run(typed("1..2", {key_word::enter, key('8')}));
    EXPECT_TRUE(box_shows(s, 1, 14, "8"));
}

// The screen after a start: page 1 blank, page 0 blank but "WAIT PLEASE".
void expect_wait_screen(const Surface& s) {
    // Both pages are checked whole, so that nothing of the dialog is left on either when the run
    // begins.
    EXPECT_TRUE(all_pixels(s.raster, 1, {0, 0, screen_width - 1, screen_height - 1}, 0));
    Surface expected{testing::build_data_files()};
    load_screen_font(expected);
    set_color(expected.g, 9);
    move_to(expected.g, 200, 150);
    draw_text(expected.g, "WAIT PLEASE", 11);
    EXPECT_TRUE(same_region(s.raster, expected.raster, {0, 0, screen_width - 1, screen_height - 1}));
    EXPECT_EQ(s.raster.active_page(), 0);
    EXPECT_EQ(s.raster.visual_page(), 0);
    EXPECT_EQ(s.g.text_transparent, 0);
}

TEST_F(EditorFixture, EnterOnAnUnchangedField_startsAtOnce) {
    EXPECT_EQ(run({key_word::enter}), 1);
    EXPECT_EQ(fields.start_flag, 1);
    EXPECT_EQ(fields.escape_flag, 0);
    EXPECT_EQ(editor.start_pending, 0);
    expect_wait_screen(s);
}

TEST_F(EditorFixture, EnterAfterWrongInput_startsWithThePreviousValue) {
    // The first Enter refuses the text; the second finds nothing typed and starts with the stored
    // 1.
    run(typed("+.", {key_word::enter, key_word::enter}));
    EXPECT_EQ(fields.start_flag, 1);
    EXPECT_EQ(field(1), "1");
    expect_wait_screen(s);
}

TEST_F(EditorFixture, EnterCommitWhileAFieldIsOutOfRange_startsWhenTheDialogFindsNoError) {
    // The editor does not test ranges itself here; the test sets the count the way the dialog's
    // own check would.
    fields.error_count = 1;
    run(typed("5", {key_word::enter}));
    EXPECT_EQ(fields.start_flag, 0);
    EXPECT_EQ(field(1), "5");
    EXPECT_EQ(editor.start_pending, 1);

    // The dialog has tested the value and found every field in range: the
    // run starts on the first pass, whatever key (or none) is waiting.
    fields.error_count = 0;
    EXPECT_EQ(run({}, false), 1);
    EXPECT_EQ(fields.start_flag, 1);
}

TEST_F(EditorFixture, StartStaysBlockedWhileAFieldIsOutOfRange) {
    // Each Enter only arms the start; with the count still at 1 it is the Esc that ends the
    // editor.
    fields.error_count = 1;
    run({key_word::enter, key_word::enter});
    EXPECT_EQ(fields.start_flag, 0);
    EXPECT_EQ(fields.escape_flag, 1);
    EXPECT_EQ(editor.start_pending, 1);
}

TEST_F(EditorFixture, ArrowCommitAndSyntaxMessage_cancelTheArmedStart) {
    fields.error_count = 1;
    // Enter arms the start, then committing the 6 with Down disarms it: moving to another row
    // means the user is still editing.
    run(typed("", {key_word::enter, key('6'), key_word::down}));
    EXPECT_EQ(fields.current_row, 2);
    EXPECT_EQ(editor.start_pending, 0);

    // Armed again, now on row 2, and this time disarmed by the refusal of a lone point.
    run({key_word::enter, key('.'), key_word::enter});
    EXPECT_EQ(fields.escape_flag, 1);
    EXPECT_EQ(editor.start_pending, 0);
}

TEST_F(EditorFixture, PendingStartLeftWithEsc_isCancelledByTheNextDialog) {
    fields.error_count = 1;
    run({key_word::enter});  // then Esc
    ASSERT_EQ(editor.start_pending, 1);

    // Stands for a dialog opened later with all fields in range, which is the condition an armed
    // start waits for.
    DialogFields next = fields;
    next.error_count = 0;
    next.escape_flag = 0;
    cancel_pending_start(editor);
    ListKeys keys({key_word::esc});
    edit_fields(next, three_rows, editor, s.g, keys);
    EXPECT_EQ(next.start_flag, 0);
    EXPECT_EQ(next.escape_flag, 1);
}

TEST_F(EditorFixture, PendingStartNotCancelled_startsTheNextDialogWithoutAKey) {
    fields.error_count = 1;
    run({key_word::enter});
    DialogFields next = fields;
    next.error_count = 0;
    next.escape_flag = 0;
    // No keys and no Esc are supplied, so only the start left pending in the editor state can end
    // this call.
    ListKeys keys({}, false);
    edit_fields(next, three_rows, editor, s.g, keys);
    EXPECT_EQ(next.start_flag, 1);
}

TEST_F(EditorFixture, Esc_leavesAtOnce) {
    EXPECT_EQ(run({key_word::esc}), 1);
    EXPECT_EQ(fields.escape_flag, 1);
    EXPECT_EQ(fields.start_flag, 0);
    EXPECT_TRUE(box_shows(s, 1, 14, "1"));
}

// Empty polls, then Esc; counts the yields.
class SlowKeys : public KeySource {
public:
    // With 5, the first five polls find nothing and the sixth, like any after it, gives Esc.
    explicit SlowKeys(int empties) : empties_(empties) {}
    std::optional<std::uint16_t> poll() override {
        if (empties_-- > 0) return std::nullopt;
        return key_word::esc;
    }
    void idle() override { ++idles; }
    int idles = 0;

private:
    int empties_;
};

TEST_F(EditorFixture, YieldsAfterEveryEmptyPoll) {
    SlowKeys keys(5);
    edit_fields(fields, three_rows, editor, s.g, keys);
    EXPECT_EQ(fields.escape_flag, 1);
    // One yield for each empty poll and none for the poll that brought the Esc.
    EXPECT_EQ(keys.idles, 5);
}

TEST_F(EditorFixture, FieldWithoutText_showsAnEmptyBoxWhenHighlighted) {
    // The characters of row 2 are still in field_text; the length alone must decide that nothing
    // is drawn.
    fields.field_len[2] = 0;
    run({key_word::down});
    EXPECT_TRUE(all_pixels(s.raster, 0, {box_x, row_y(2), box_x + 100, row_y(2) + 16}, 14));
}

}  // namespace
}  // namespace ondulor
