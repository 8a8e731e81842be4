// The frame all parameter dialogs share: what an opened dialog shows, how it
// ends, and how the tests of committed values block and release the start.
#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "dialog_test_support.h"
#include "shell/menu.h"
#include "process_kind_print.h"

namespace ondulor {
namespace {

using testing::box_shows;
using testing::centred;
using testing::DialogFixture;
using testing::DialogKeys;
using testing::marked;
using testing::range_band_shows;
using testing::unmarked;

struct RangePiece {
    int x;
    std::string_view text;
};

struct RowOnOpening {
    std::string_view prompt;
    std::string_view field_text;
    std::vector<RangePiece> range;
};

struct DialogOnOpening {
    ProcessKind process;
    int row_step;
    std::vector<RowOnOpening> rows;
};

// Every dialog as it opens with the values the program starts with.
const std::vector<DialogOnOpening>& openings() {
    static const std::vector<DialogOnOpening> all = {
        {ProcessKind::free_movement, 50,
         {{"Choose Space Resolution", "1", {{centred(7), "(1,2,3)"}}},
          {"Choose Energy", "3.60e+001", {{187, "0.-"}, {211, "7.00e+001"}, {291, "eV"}}},
          {"Choose Width", "2.00e+000", {{centred(7), "1.-5. A"}}}}},
        {ProcessKind::two_slits, 33,
         {{"Choose Space Resolution", "1", {{centred(7), "(1,2,3)"}}},
          {"Choose Width", "1.50e+000", {{centred(9), "1. - 8. A"}}},
          {"Choose Distance", "5.00e+000", {{145, "1.50e+000"}, {217, "-"}, {225, "1.00e+001"}, {297, "A"}}},
          {"Choose Energy", "1.00e+001", {{centred(13), "10. - 100. eV"}}}}},
        {ProcessKind::oscillator, 25,
         {{"Choose Space Resolution", "1", {{centred(7), "(1,2,3)"}}},
          {"Choose Energy", "3.60e+001", {{187, "0.-"}, {211, "1.00e+002"}, {291, "eV"}}},
          {"Choose Width", "2.00e+000", {{211, "1.0"}, {235, "-2.0 A"}}},
          {"Choose Form", "1.00e+000", {{centred(5), "1.-2."}}},
          {"Choose Anharmonism", "0.00e+000", {{centred(7), "0.-0.05"}}}}},
        {ProcessKind::rectangular_potential, 25,
         {{"Choose Space Resolution", "1", {{centred(7), "(1,2,3)"}}},
          {"Choose Energy", "3.60e+001", {{centred(12), "3. - 100. eV"}}},
          {"Choose Width", "2.00e+000", {{centred(7), "1.-2. A"}}},
          {"Choose Potential Width", "3.00e+000", {{centred(11), "0.1 - 5.  A"}}},
          {"Choose Potential Depth", " 4.00e+001", {{centred(15), "-120. - +120.eV"}}}}},
        {ProcessKind::constant_force, 33,
         {{"Choose Space Resolution", "1", {{centred(7), "(1,2,3)"}}},
          {"Choose Energy", "5.00e+000", {{centred(12), "0. - 10.0 eV"}}},
          {"Choose Width", "2.00e+000", {{centred(9), "1. - 2. A"}}},
          {"Choose Potential Depth", " 4.00e+001", {{centred(15), " -80. - +80. eV"}}}}},
        {ProcessKind::bound_state_decay, 33,
         {{"Choose Space Resolution", "2", {{centred(4), "2, 3"}}},
          {"Choose Potential Height", "1.50e+001", {{centred(10), "12.-20. eV"}}},
          {"Choose Width", "1.50e+000", {{centred(9), "0.8-1.7 A"}}},
          {"Choose Energy", " 1.00e+000", {{187, "0. - "}, {227, " 8.75e+000"}}}}},
        {ProcessKind::resonance_tunnelling, 24,
         {{"Choose Space Resolution", "2", {{centred(7), "( 2,3 )"}}},
          {"Choose Energy", "4.00e+001", {{centred(10), "1.-100. eV"}}},
          {"Choose Width", "2.00e+000", {{centred(7), "1.-4. A"}}},
          {"Choose Potential Height", "5.00e+001", {{centred(10), "0.-100. eV"}}},
          {"Choose Quantum Energy", "1.00e+001", {{centred(9), "5.-30. eV"}}}}},
        {ProcessKind::step_potential, 25,
         {{"Choose Space Resolution", "1", {{centred(7), "(1,2,3)"}}},
          {"Choose Energy", "4.00e+001", {{centred(12), "3. - 100. eV"}}},
          {"Choose Width", "2.00e+000", {{centred(7), "1.-2. A"}}},
          {"Choose Potential Height", " 3.00e+001", {{centred(15), "-120. - +120.eV"}}}}},
    };
    return all;
}

void text_at(GraphicsSurface& g, int colour, int x, int y, std::string_view text) {
    set_color(g, static_cast<std::int16_t>(colour));
    move_to(g, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    draw_text(g, text, static_cast<std::int16_t>(text.size()));
}

void line(GraphicsSurface& g, int x1, int y1, int x2, int y2) {
    move_to(g, static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1));
    line_to(g, static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2));
}

// The whole opened dialog, drawn here element by element.
std::unique_ptr<testing::Surface> expected_opening(const DialogOnOpening& d) {
    auto page = testing::page_with({});
    GraphicsSurface& g = page->g;
    text_at(g, 10, 100, 20, process_long_names[static_cast<std::size_t>(d.process)]);
    for (std::size_t k = 0; k < d.rows.size(); ++k) {
        const RowOnOpening& row = d.rows[k];
        const int y = 100 + static_cast<int>(k) * d.row_step;
        text_at(g, 13, 0, y, row.prompt);
        for (const RangePiece& piece : row.range) text_at(g, 12, piece.x, y, piece.text);
        set_color(g, k == 0 ? 14 : 11);
        rectangle(g, 310, static_cast<std::int16_t>(y), 410, static_cast<std::int16_t>(y + 16), true);
        text_at(g, 0, 311, y + 1, row.field_text);
    }
    text_at(g, 10, 0, 250, "Use");
    line(g, 30, 250, 30, 264);
    line(g, 30, 250, 27, 254);
    line(g, 30, 250, 33, 254);
    line(g, 40, 250, 40, 264);
    line(g, 40, 264, 37, 261);
    line(g, 40, 264, 43, 261);
    text_at(g, 10, 50, 250, "to change window");
    text_at(g, 10, 208, 250, "Press enter to start PROGRAM");
    text_at(g, 11, 132, 300, "Press ESC to exit");
    return page;
}

struct Dialog : DialogFixture {};

TEST_F(Dialog, EveryDialogOpensWithItsTitlePromptsRangesAndStoredValues) {
    for (const DialogOnOpening& d : openings()) {
        SCOPED_TRACE(::testing::Message() << "process " << d.process);
        state = std::make_unique<ProgramState>();
        // Look at the page as it is shown when the first key is polled.
        ASSERT_EQ(open(d.process, "snap:open"), 1);
        const auto expected = expected_opening(d);
        EXPECT_TRUE(testing::same_region(snap("open"), expected->raster.page(0), {0, 0, 639, 349}));
    }
}

TEST_F(Dialog, OpeningBuildsOnPageZeroWhileTheBlankPageOneIsShown) {
    // Page 1 holds something from before; the dialog clears it.
    set_active_page(s.g, 1);
    set_color(s.g, 5);
    rectangle(s.g, 0, 0, 639, 349, true);
    set_active_page(s.g, 0);
    state->pages.active_page = 0;
    state->pages.frame_build = 0;
    ASSERT_EQ(open(ProcessKind::free_movement, "Esc"), 1);
    EXPECT_TRUE(testing::all_pixels(s.raster, 1, {0, 0, 639, 349}, 0));
    EXPECT_EQ(s.raster.visual_page(), 0);
    EXPECT_EQ(s.raster.active_page(), 0);
    // Ready for the run that may follow.
    EXPECT_EQ(state->pages.active_page, 1);
    EXPECT_EQ(state->pages.frame_build, 1);
    // Left with Esc, the dialog stays on the screen with its text drawn over the picture.
    EXPECT_EQ(s.g.text_transparent, 1);
    EXPECT_TRUE(box_shows(page0(), 100, 14, "1"));
}

TEST_F(Dialog, EscRightAfterOpening_returnsOneAndKeepsTheValues) {
    EXPECT_EQ(open(ProcessKind::rectangular_potential, "Esc"), 1);
    EXPECT_EQ(keys->polls_after_script, 0);
    for (std::size_t k = 1; k <= 6; ++k) EXPECT_EQ(state->parameters.param[k], state->saved_parameters[4][k]) << k;
}

TEST_F(Dialog, EnterRightAfterOpening_startsAtOnceWithTheStoredValues) {
    EXPECT_EQ(open(ProcessKind::resonance_tunnelling, "Enter"), 0);
    EXPECT_EQ(keys->polls_after_script, 0);
    for (std::size_t k = 1; k <= 6; ++k) EXPECT_EQ(param(k), state->saved_parameters[7][k]) << k;
    // Both pages cleared, "WAIT PLEASE" on the page shown.
    const auto expected = testing::page_with({{200, 150, 9, "WAIT PLEASE"}});
    EXPECT_TRUE(testing::same_region(page0(), expected->raster.page(0), {0, 0, 639, 349}));
    EXPECT_TRUE(testing::all_pixels(s.raster, 1, {0, 0, 639, 349}, 0));
    EXPECT_EQ(s.raster.visual_page(), 0);
    EXPECT_EQ(s.g.text_transparent, 0);
}

TEST_F(Dialog, OutOfRangeThenEnter_marksTheRowAndBlocksTheStart) {
    // Energy 500 under resolution 1 (limit 70), Enter, and Enter again.
    EXPECT_EQ(open(ProcessKind::free_movement, R"(Down "500" Enter Enter)"), 1);
    EXPECT_EQ(param(2), 500.0f);
    EXPECT_TRUE(marked(page0(), 150));
    EXPECT_TRUE(unmarked(page0(), 100));
    EXPECT_TRUE(unmarked(page0(), 200));
    EXPECT_TRUE(box_shows(page0(), 150, 14, "500"));
}

TEST_F(Dialog, CorrectedValue_startsWithoutAnotherKey) {
    EXPECT_EQ(open(ProcessKind::free_movement, R"(Down "500" Enter snap:blocked "40" Enter)"), 0);
    EXPECT_TRUE(marked(snap("blocked"), 150));
    EXPECT_EQ(param(2), 40.0f);
    // The run began on the empty poll right after the dialog found no error.
    EXPECT_EQ(keys->polls_after_script, 1);
}

TEST_F(Dialog, CorrectingTheFieldThatSetsTheLimit_alsoReleasesTheStart) {
    // The armed start waits through the resolution change and fires once
    // the energy is in range again.
    EXPECT_EQ(open(ProcessKind::free_movement, R"(Down "100" Enter Up "2" Enter)"), 0);
    EXPECT_EQ(param(1), 2.0f);
    EXPECT_EQ(param(2), 100.0f);
    EXPECT_EQ(keys->polls_after_script, 1);
}

TEST_F(Dialog, PendingStartOfAnEarlierDialog_doesNotStartTheNextOne) {
    // Enter while a field is out of range arms the start; Esc leaves with it armed.
    ASSERT_EQ(open(ProcessKind::free_movement, R"(Down "500" Enter Esc)"), 1);
    ASSERT_EQ(state->field_editor.start_pending, 1);
    // The next dialog waits for a key: given none, it is left with Esc.
    EXPECT_EQ(open(ProcessKind::two_slits, ""), 1);
    EXPECT_EQ(state->field_editor.start_pending, 0);
}

TEST_F(Dialog, PassingTestOnOneRow_leavesAnotherRowsMark) {
    EXPECT_EQ(open(ProcessKind::free_movement, R"(Down "500" Down "9" Down snap:both Up "3" Down)"), 1);
    EXPECT_TRUE(marked(snap("both"), 150));
    EXPECT_TRUE(marked(snap("both"), 200));
    EXPECT_TRUE(marked(page0(), 150));
    EXPECT_TRUE(unmarked(page0(), 200));
    EXPECT_EQ(param(3), 3.0f);
}

TEST_F(Dialog, RefusedSyntax_isNoRangeTestAndKeepsTheValue) {
    EXPECT_EQ(open(ProcessKind::free_movement, R"(Down "1..2" Down)"), 1);
    EXPECT_EQ(param(2), 36.0f);
    EXPECT_TRUE(unmarked(page0(), 150));
    // The refused text stays in the highlighted box for the student to see.
    EXPECT_TRUE(box_shows(page0(), 150, 14, "1..2"));
}

TEST_F(Dialog, ArrowHandOverWithEverythingErased_keepsTheValueAndItsVerdict) {
    // Energy 500 is marked; then a typed and erased text hands over nothing.
    EXPECT_EQ(open(ProcessKind::free_movement, R"(Down "500" Up Down "4" Backspace Down)"), 1);
    EXPECT_EQ(param(2), 500.0f);
    EXPECT_TRUE(marked(page0(), 150));
}

TEST_F(Dialog, StoredNegativeValue_showsInTheTenCharacterForm) {
    state->saved_parameters[8][4] = -150;
    state->saved_parameters[8][1] = 2;
    ASSERT_EQ(open(ProcessKind::step_potential, "Esc"), 1);
    EXPECT_TRUE(box_shows(page0(), 175, 11, "-1.50e+002"));
    EXPECT_TRUE(range_band_shows(page0(), 175, {{centred(15), "-200. - +200.eV"}}));
}

TEST_F(Dialog, ResolutionField_showsTheTruncatedDigit) {
    state->saved_parameters[1][1] = 2.6f;
    ASSERT_EQ(open(ProcessKind::free_movement, "Esc"), 1);
    EXPECT_TRUE(box_shows(page0(), 100, 14, "2"));
    EXPECT_TRUE(range_band_shows(page0(), 150, {{187, "0.-"}, {211, "3.70e+002"}, {291, "eV"}}));
}

// Through the main program: what a dialog hands over and what is kept.
struct ProgramDialogs : ::testing::Test {
    testing::Surface s{testing::build_data_files()};
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();

    // Title (Space), the menu's first item (Enter), the dialog's keys, then
    // Esc until the program ends.
    void run(std::string_view dialog_keys) {
        const std::string script = "Space Enter " + std::string(dialog_keys);
        DialogKeys keys(script, s.raster);
        Platform platform{s.raster, keys, s.console, s.files};
        ASSERT_EQ(run_program(*state, platform), 0);
    }
};

TEST_F(ProgramDialogs, EscInTheDialog_leavesTheSavedValuesAsTheyWere) {
    const SavedParameters before = state->saved_parameters;
    run(R"(Down "50" Down "3" Down Esc)");
    EXPECT_EQ(state->parameters.param[2], 50.0f);
    for (std::size_t p = 1; p <= 8; ++p)
        for (std::size_t k = 1; k <= 6; ++k) EXPECT_EQ(state->saved_parameters[p][k], before[p][k]) << p << "/" << k;
}

TEST_F(ProgramDialogs, StartedDialog_storesItsFieldsInTheSavedRow) {
    state->saved_parameters[1][4] = 7;  // beyond process 1's fields: never written
    run(R"(Down "50" Down "3" Enter)");
    EXPECT_EQ(state->saved_parameters[1][1], 1.0f);
    EXPECT_EQ(state->saved_parameters[1][2], 50.0f);
    EXPECT_EQ(state->saved_parameters[1][3], 3.0f);
    EXPECT_EQ(state->saved_parameters[1][4], 7.0f);
    EXPECT_EQ(state->saved_parameters[2][2], 1.5f);
    // The extent that the set-up gives before the dialog.
    EXPECT_EQ(state->parameters.param[0], 30.0f);
}

}  // namespace
}  // namespace ondulor
