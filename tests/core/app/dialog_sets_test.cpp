// The parameter sets: accepted ranges at their edges, and the limits one field
// sets for another, each seen on the screen and in the values handed over.
// Keys: an arrow after a typed value commits it without arming the start;
// Enter on an unchanged field starts the run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "dialog_test_support.h"
#include "process_kind_print.h"

namespace ondulor {
namespace {

using testing::box_shows;
using testing::centred;
using testing::DialogFixture;
using testing::marked;
using testing::range_band_shows;
using testing::unmarked;

// Plays key scripts into the parameter dialogs and checks the marks, the range texts and the
// values left behind. The tests expect 0 from open when a script ends in an accepted start, and 1
// when it runs out or the start stays blocked. A snap:name key keeps the screen at that point for
// snap(name), while page0 is looked at after the script has ended. A marked row holds a value its
// range test refuses. Most limits depend on another field, so the order of the typed values
// decides what a test proves.
struct Sets : DialogFixture {};

// Row y of each process's dialog.
constexpr int row_y(ProcessKind process, int row) {
    // The pitch differs by process, so menu_row must give an index from 0 to 8. With a pitch of
    // 25, row 5 lies at 100 + 4 × 25 = 200, the y that the anharmonism test writes out as a
    // number.
    constexpr int steps[9] = {0, 50, 33, 25, 25, 33, 33, 24, 25};
    return 100 + (row - 1) * steps[menu_row(process)];
}

// One value typed into one field (after an optional lead-in), and whether
// the field's test accepts it.
struct EdgeCase {
    ProcessKind process;
    std::string lead_in;  // keys before, ending on row 1 again
    // Counted from 1, as in row_y and to_row; row 1 needs no key.
    int row;
    // Kept as text, because it is typed key by key: "1E99" has to pass through the editor's own
    // exponent limit.
    std::string value;
    bool accepted;
};

// Moves the highlight from row 1 to `row` with Down.
std::string to_row(int row) {
    // Each key ends in a space, so a quoted value can follow directly: row 3 gives two Downs, row
    // 1 an empty string.
    std::string keys;
    for (int k = 1; k < row; ++k) keys += "Down ";
    return keys;
}

TEST_F(Sets, RangesAtTheirEdges) {
    using enum ProcessKind;
    // Where a limit depends on another field, a case without a lead-in is judged against that
    // field's starting value. The energy limit 8.75 of bound_state_decay, for example, is 1.25 ×
    // 15 − 10, the limit for height 15. A changed default therefore moves these edges too.
    const EdgeCase cases[] = {
        {free_movement, "", 1, "0.5", false}, {free_movement, "", 1, "3.9", true}, {free_movement, "", 1, "4", false},
        {free_movement, "", 2, "70", true}, {free_movement, "", 2, "-0.01", false}, {free_movement, "", 3, "5", true},
        {free_movement, "", 3, "0.99", false}, {free_movement, "", 2, "1E99", false},  // 1E36
        {two_slits, "", 3, "10", true}, {two_slits, "", 3, "10.01", false},
        {two_slits, "", 3, "1.4", false},  // below the width 1.5
        {two_slits, "", 4, "9.99", false}, {two_slits, "", 4, "100", true}, {two_slits, "", 2, "9", false},
        {oscillator, "", 5, "0.05", true}, {oscillator, "", 5, "0.06", false}, {oscillator, "", 4, "2.1", false},
        {oscillator, "", 2, "100", true}, {oscillator, "", 2, "101", false}, {oscillator, "", 3, "0.9", false},
        {rectangular_potential, "", 5, "-120.005", true}, {rectangular_potential, "", 5, "-120.02", false},
        {rectangular_potential, "", 5, "120.005", true}, {rectangular_potential, "", 5, "120.02", false},
        {rectangular_potential, "", 5, "-150", false}, {rectangular_potential, "", 4, "0.1", true},
        // The tolerance is the literal 0.01 in double arithmetic: ±120.00999999977648.
        {rectangular_potential, "", 5, "-120.01", false}, {rectangular_potential, "", 5, "120.01", false},
        {rectangular_potential, "", 5, "120.0099", true}, {rectangular_potential, "", 4, "0.09", false},
        {rectangular_potential, "", 2, "2.9", false}, {rectangular_potential, "", 3, "2.01", false},
        {rectangular_potential, "\"2\" Down Up ", 5, "-150", true},  // resolution 2 first, back on row 1
        {constant_force, "", 3, "0.9", true}, {constant_force, "", 3, "0.8", true},
        {constant_force, "", 3, "0.7", false}, {constant_force, "", 3, "2.01", false},
        {constant_force, "", 4, "-80", true}, {constant_force, "", 4, "-81", false},
        {constant_force, "", 2, "10", true}, {constant_force, "", 2, "10.1", false},
        {bound_state_decay, "", 1, "1", false}, {bound_state_decay, "", 1, "3", true},
        {bound_state_decay, "", 2, "25", false}, {bound_state_decay, "", 3, "0.79", false},
        {bound_state_decay, "", 3, "1.7", true}, {bound_state_decay, "", 4, "8.75", true},
        {bound_state_decay, "", 4, "8.8", false},
        {resonance_tunnelling, "", 1, "1", false}, {resonance_tunnelling, "", 3, "4", true},
        {resonance_tunnelling, "", 3, "4.1", false}, {resonance_tunnelling, "", 2, "0.9", false},
        {resonance_tunnelling, "", 4, "0", true}, {resonance_tunnelling, "", 5, "30", true},
        {resonance_tunnelling, "", 5, "4.9", false},
        {step_potential, "", 4, "-120.005", true}, {step_potential, "", 4, "-120.02", false},
        {step_potential, "", 3, "2.01", false}, {step_potential, "", 4, "-120.01", false},
        {step_potential, "", 4, "120.01", false}, {step_potential, "", 4, "-120.0099", true},
        {step_potential, "", 2, "100", true}, {step_potential, "", 2, "101", false},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "process " << c.process << " row " << c.row << " value " << c.value);
        // A fresh state per case, since a value or limit left by the case before would shift the
        // range under test.
        state = std::make_unique<ProgramState>();
        // Row 3 with value 5 becomes Down Down "5" Down. The last Down commits the value and so
        // runs the field's test; without it nothing would be judged.
        const std::string script = c.lead_in + to_row(c.row) + "\"" + c.value + "\" Down";
        // No script here holds an Enter, so the dialog must end without a start, whether the value
        // was accepted or refused.
        ASSERT_EQ(open(c.process, script), 1);
        EXPECT_TRUE(c.accepted ? unmarked(page0(), row_y(c.process, c.row)) : marked(page0(), row_y(c.process, c.row)));
        EXPECT_EQ(state->field_editor.start_pending, 0);
    }
}

TEST_F(Sets, InfiniteValue_isRefused) {
    // Twelve digits at the limited exponent overflow single precision.
    ASSERT_EQ(open(ProcessKind::free_movement, R"(Down "99999999E36" Down)"), 1);
    // The value is about 1E44, while single precision ends near 3.4E38. The refused infinity still
    // reaches the parameter, so a refusal shows in the mark and not in the stored value.
    EXPECT_TRUE(std::isinf(param(2)));
    EXPECT_TRUE(marked(page0(), 150));
}

TEST_F(Sets, FreeMovement_energyLimitFollowsTheResolution) {
    // 71 is just above the first limit of 70 and far below the 370 of resolution 2. The two Ups
    // lead from row 3 back to row 1, and the closing Enter falls on the unchanged energy field,
    // which starts the run.
    ASSERT_EQ(open(ProcessKind::free_movement, R"(Down "71" Down snap:refused Up Up "2" Down snap:accepted Enter)"), 0);
    EXPECT_TRUE(marked(snap("refused"), 150));
    EXPECT_TRUE(range_band_shows(snap("refused"), 150, {{187, "0.-"}, {211, "7.00e+001"}, {291, "eV"}}));
    // The resolution's commit re-tests the energy: no other key needed.
    EXPECT_TRUE(unmarked(snap("accepted"), 150));
    EXPECT_TRUE(range_band_shows(snap("accepted"), 150, {{187, "0.-"}, {211, "3.70e+002"}, {291, "eV"}}));
    EXPECT_EQ(param(1), 2.0f);
    EXPECT_EQ(param(2), 71.0f);
    // Row 3 is never typed into, so this is its starting value, handed over unchanged.
    EXPECT_EQ(param(3), 2.0f);
}

TEST_F(Sets, FreeMovement_acceptedEnergyFallsOutWhenTheResolutionIsLowered) {
    // 500 lies between the limits of the two resolutions, 1600 for 3 and 370 for 2, so only the
    // change of resolution can turn it from accepted to refused.
    ASSERT_EQ(open(ProcessKind::free_movement, R"("3" Down "500" Down snap:fine Up Up "2" Down)"), 1);
    EXPECT_TRUE(unmarked(snap("fine"), 150));
    EXPECT_TRUE(range_band_shows(snap("fine"), 150, {{187, "0.-"}, {211, "1.60e+003"}, {291, "eV"}}));
    EXPECT_TRUE(marked(page0(), 150));
    // The mark goes to the energy that no longer fits, not to the resolution just typed, which is
    // valid in itself.
    EXPECT_TRUE(unmarked(page0(), 100));
}

TEST_F(Sets, FreeMovement_refusedResolutionKeepsTheLastAcceptedLimit) {
    // A refused value does not hold the highlight: Down still moves on to the energy. 300 tells
    // the limits apart, as it passes under the 370 of resolution 2 but would fail under the
    // starting limit of 70.
    ASSERT_EQ(open(ProcessKind::free_movement, R"("2" Down Up "7" Down "300" Down)"), 1);
    EXPECT_TRUE(marked(page0(), 100));
    // Still the limit of resolution 2, on screen and in the test.
    EXPECT_TRUE(range_band_shows(page0(), 150, {{187, "0.-"}, {211, "3.70e+002"}, {291, "eV"}}));
    EXPECT_TRUE(unmarked(page0(), 150));
    EXPECT_EQ(param(1), 7.0f);
}

TEST_F(Sets, TwoSlits_distanceIsRetestedAgainstANewWidth) {
    // The distance is never typed and stays at 5. Width 6 lifts its lower limit above 5, width 9
    // is refused and changes nothing, and width 2 lets 5 in again. Each Down lands on the distance
    // row, so a single Up returns to the width.
    const std::string script =
        R"(Down "6" Down snap:wide Up "9" Down snap:refused Up "2" Down snap:narrow Enter)";
    ASSERT_EQ(open(ProcessKind::two_slits, script), 0);
    const int width_row = row_y(ProcessKind::two_slits, 2);
    const int distance_row = row_y(ProcessKind::two_slits, 3);
    EXPECT_TRUE(unmarked(snap("wide"), width_row));
    EXPECT_TRUE(marked(snap("wide"), distance_row));
    EXPECT_TRUE(range_band_shows(snap("wide"), distance_row,
                                 {{145, "6.00e+000"}, {217, "-"}, {225, "1.00e+001"}, {297, "A"}}, 140));
    // A refused width leaves the distance and its range as they were.
    EXPECT_TRUE(marked(snap("refused"), width_row));
    EXPECT_TRUE(marked(snap("refused"), distance_row));
    EXPECT_TRUE(range_band_shows(snap("refused"), distance_row,
                                 {{145, "6.00e+000"}, {217, "-"}, {225, "1.00e+001"}, {297, "A"}}, 140));
    EXPECT_TRUE(unmarked(snap("narrow"), width_row));
    EXPECT_TRUE(unmarked(snap("narrow"), distance_row));
    EXPECT_TRUE(range_band_shows(snap("narrow"), distance_row,
                                 {{145, "2.00e+000"}, {217, "-"}, {225, "1.00e+001"}, {297, "A"}}, 140));
    EXPECT_EQ(param(2), 2.0f);
    // The distance comes through its refusal unchanged; the re-test alters the mark, not the
    // value.
    EXPECT_EQ(param(3), 5.0f);
}

TEST_F(Sets, Oscillators_anharmonismDecidesTheAllowedResolutions) {
    // Up from row 1 wraps to the anharmonism; Down from there wraps to row 1.
    const std::string script = R"(Up "0.01" Down snap:anharmonic Up "0" Down snap:harmonic Enter)";
    ASSERT_EQ(open(ProcessKind::oscillator, script), 0);
    // The mark appears on a row that was not edited: the untouched resolution is 1, which the
    // anharmonic set leaves out and the harmonic one contains.
    EXPECT_TRUE(marked(snap("anharmonic"), 100));
    EXPECT_TRUE(unmarked(snap("anharmonic"), 200));
    // The shorter set is padded to seven characters like "(1,2,3)", so both texts are centred at
    // the same place.
    EXPECT_TRUE(range_band_shows(snap("anharmonic"), 100, {{centred(7), "( 2,3 )"}}));
    EXPECT_TRUE(unmarked(snap("harmonic"), 100));
    EXPECT_TRUE(range_band_shows(snap("harmonic"), 100, {{centred(7), "(1,2,3)"}}));
    EXPECT_EQ(param(5), 0.0f);
}

TEST_F(Sets, Oscillators_energyLimitFromTheGridStepAndTheForm) {
    // Resolution 2 with form 1: 12² × 3.786 eV, capped at 150.
    ASSERT_EQ(open(ProcessKind::oscillator, R"("2" Down snap:fine Down Down "1.5" Down snap:flat Up Up "1.2" Down snap:narrow)"), 1);
    const int energy_row = row_y(ProcessKind::oscillator, 2);
    const int width_row = row_y(ProcessKind::oscillator, 3);
    EXPECT_TRUE(range_band_shows(snap("fine"), energy_row, {{187, "0.-"}, {211, "1.50e+002"}, {291, "eV"}}));
    // A flat envelope: energy limit 100 for resolution 2, width from 1.5.
    EXPECT_TRUE(range_band_shows(snap("flat"), energy_row, {{187, "0.-"}, {211, "1.00e+002"}, {291, "eV"}}));
    EXPECT_TRUE(range_band_shows(snap("flat"), width_row, {{211, "1.5"}, {235, "-2.0 A"}}));
    // The width has not been typed yet, so its starting value must already satisfy the new minimum
    // of 1.5.
    EXPECT_TRUE(unmarked(snap("flat"), width_row));
    // 1.2 would pass under the minimum of 1.0 that goes with form 1; it is refused only because
    // the form is now 1.5.
    EXPECT_TRUE(marked(snap("narrow"), width_row));
}

TEST_F(Sets, Oscillators_flatFormLimitsByResolution) {
    struct Case {
        std::string resolution;
        // The limit as the range band prints it, so the comparison is one of text and not of
        // numbers.
        std::string_view limit;
    };
    const Case cases[] = {{"1", "7.00e+001"}, {"2", "1.00e+002"}, {"3", "1.20e+002"}};
    for (const Case& c : cases) {
        state = std::make_unique<ProgramState>();
        // Three Downs reach the form on row 4. Its commit moves to row 5, and one more Down wraps
        // to row 1 for the resolution. The form is thus set before the resolution, the reverse of
        // the order in the test above.
        ASSERT_EQ(open(ProcessKind::oscillator, "Down Down Down \"1.5\" Down Down \"" + c.resolution + "\" Down"), 1);
        EXPECT_TRUE(range_band_shows(page0(), row_y(ProcessKind::oscillator, 2), {{187, "0.-"}, {211, c.limit}, {291, "eV"}}))
            << c.resolution;
    }
}

TEST_F(Sets, Oscillators_refusedFormStillSetsTheWidthMinimumButNotItsText) {
    ASSERT_EQ(open(ProcessKind::oscillator, R"(Down Down "1.2" Down "3" Down)"), 1);
    // Form 3 is refused, yet the width 1.2 is judged against 1.5.
    EXPECT_TRUE(marked(page0(), row_y(ProcessKind::oscillator, 4)));
    // 1.2 was typed while the minimum was still 1.0, so this mark can only come from the re-test
    // that the refused form sets off.
    EXPECT_TRUE(marked(page0(), row_y(ProcessKind::oscillator, 3)));
    // The text keeps the last accepted minimum while the test already uses 1.5. The two may
    // disagree as long as the form is refused, unlike the slits, where a refused width leaves both
    // alone.
    EXPECT_TRUE(range_band_shows(page0(), row_y(ProcessKind::oscillator, 3), {{211, "1.0"}, {235, "-2.0 A"}}));
}

TEST_F(Sets, RectangularPotential_rangeTextsFollowTheResolution) {
    ASSERT_EQ(open(ProcessKind::rectangular_potential, R"("2" Down)"), 1);
    EXPECT_TRUE(range_band_shows(page0(), row_y(ProcessKind::rectangular_potential, 2), {{centred(12), "3. - 150. eV"}}));
    EXPECT_TRUE(range_band_shows(page0(), row_y(ProcessKind::rectangular_potential, 4), {{centred(11), "0.1 - 10. A"}}));
    EXPECT_TRUE(range_band_shows(page0(), row_y(ProcessKind::rectangular_potential, 5), {{centred(15), "-200. - +200.eV"}}));
    EXPECT_TRUE(range_band_shows(page0(), row_y(ProcessKind::rectangular_potential, 3), {{centred(7), "1.-2. A"}}));
}

TEST_F(Sets, RectangularPotential_deeperWellNeedsTheFinerGrid) {
    // Up wraps from row 1 to the depth on row 5, and the Down that commits it wraps back to the
    // resolution. Resolution 3 then admits −150 without its being typed again, so Enter can start
    // the run.
    ASSERT_EQ(open(ProcessKind::rectangular_potential, R"(Up "-150" Down snap:coarse "3" Down Enter)"), 0);
    EXPECT_TRUE(marked(snap("coarse"), row_y(ProcessKind::rectangular_potential, 5)));
    EXPECT_EQ(param(1), 3.0f);
    EXPECT_EQ(param(5), -150.0f);
}

TEST_F(Sets, ConstantForce_depthRangeFollowsTheResolution) {
    // −150 lies outside the first range of ±80 and inside the ±200 of resolution 2. Up reaches the
    // depth because row 4 is the last of this dialog.
    ASSERT_EQ(open(ProcessKind::constant_force, R"(Up "-150" Down snap:coarse "2" Down snap:fine)"), 1);
    const int depth_row = row_y(ProcessKind::constant_force, 4);
    EXPECT_TRUE(marked(snap("coarse"), depth_row));
    EXPECT_TRUE(range_band_shows(snap("coarse"), depth_row, {{centred(15), " -80. - +80. eV"}}));
    EXPECT_TRUE(unmarked(snap("fine"), depth_row));
    EXPECT_TRUE(range_band_shows(snap("fine"), depth_row, {{centred(15), "-200. - +200.eV"}}));
    EXPECT_TRUE(range_band_shows(snap("fine"), row_y(ProcessKind::constant_force, 2), {{centred(12), "0. - 50.0 eV"}}));
}

TEST_F(Sets, BoundStateDecay_energyLimitFollowsTheHeight) {
    // Up wraps to the energy; Down wraps to row 1, Down again to the height.
    const std::string script = R"(Up "12" Down snap:low Down "20" Down snap:high Enter)";
    ASSERT_EQ(open(ProcessKind::bound_state_decay, script), 0);
    const int energy_row = row_y(ProcessKind::bound_state_decay, 4);
    EXPECT_TRUE(marked(snap("low"), energy_row));
    EXPECT_TRUE(range_band_shows(snap("low"), energy_row, {{187, "0. - "}, {227, " 8.75e+000"}}));
    EXPECT_TRUE(unmarked(snap("high"), energy_row));
    EXPECT_TRUE(range_band_shows(snap("high"), energy_row, {{187, "0. - "}, {227, " 1.50e+001"}}));
    EXPECT_EQ(param(2), 20.0f);
    EXPECT_EQ(param(4), testing::typed_value("12"));
}

TEST_F(Sets, BoundStateDecay_refusedHeightStillSetsTheEnergyTest) {
    // Height 25 is refused; energy 20 is judged against 1.25 × 25 − 10 = 21.25.
    ASSERT_EQ(open(ProcessKind::bound_state_decay, R"(Down "25" Down Down "20" Down Enter)"), 1);
    const int energy_row = row_y(ProcessKind::bound_state_decay, 4);
    EXPECT_TRUE(marked(page0(), row_y(ProcessKind::bound_state_decay, 2)));
    EXPECT_TRUE(unmarked(page0(), energy_row));
    // The printed limit is still that of the last accepted height, although 20 has just passed a
    // test against 21.25.
    EXPECT_TRUE(range_band_shows(page0(), energy_row, {{187, "0. - "}, {227, " 8.75e+000"}}));
    // The start stays blocked by the height: the script ran out and Esc left.
    EXPECT_EQ(state->field_editor.start_pending, 1);
}

TEST_F(Sets, ResonanceTunnelling_widthLimitFollowsTheResolution) {
    // Width 5 is above the first limit of 4 and below the 6 of resolution 3. Its commit moves on
    // to row 4, so three Ups are needed to return to the resolution.
    ASSERT_EQ(open(ProcessKind::resonance_tunnelling, R"(Down Down "5" Down snap:coarse Up Up Up "3" Down snap:fine Enter)"), 0);
    const int width_row = row_y(ProcessKind::resonance_tunnelling, 3);
    EXPECT_TRUE(marked(snap("coarse"), width_row));
    EXPECT_TRUE(range_band_shows(snap("coarse"), width_row, {{centred(7), "1.-4. A"}}));
    EXPECT_TRUE(unmarked(snap("fine"), width_row));
    EXPECT_TRUE(range_band_shows(snap("fine"), width_row, {{centred(7), "1.-6. A"}}));
    EXPECT_EQ(param(1), 3.0f);
    EXPECT_EQ(param(3), 5.0f);
}

TEST_F(Sets, StepPotential_coarserGridMarksAWidthItNoLongerAllows) {
    // 5 is itself the upper limit at resolution 3 and is accepted there. At resolution 1 the limit
    // falls to 2, which marks the width although only row 1 was edited.
    ASSERT_EQ(open(ProcessKind::step_potential, R"("3" Down Down "5" Down snap:fine Up Up Up "1" Down snap:coarse)"), 1);
    const int width_row = row_y(ProcessKind::step_potential, 3);
    EXPECT_TRUE(unmarked(snap("fine"), width_row));
    EXPECT_TRUE(range_band_shows(snap("fine"), width_row, {{centred(7), "1.-5. A"}}));
    EXPECT_TRUE(range_band_shows(snap("fine"), row_y(ProcessKind::step_potential, 2), {{centred(12), "3. - 150. eV"}}));
    EXPECT_TRUE(range_band_shows(snap("fine"), row_y(ProcessKind::step_potential, 4), {{centred(15), "-200. - +200.eV"}}));
    EXPECT_TRUE(marked(snap("coarse"), width_row));
    EXPECT_TRUE(range_band_shows(snap("coarse"), width_row, {{centred(7), "1.-2. A"}}));
    EXPECT_TRUE(range_band_shows(snap("coarse"), row_y(ProcessKind::step_potential, 4), {{centred(15), "-120. - +120.eV"}}));
}

}  // namespace
}  // namespace ondulor
