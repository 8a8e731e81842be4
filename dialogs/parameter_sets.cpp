// The dialogs of the eight processes.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "dialogs/dialog_frame.h"
#include "dialogs/parameter_sets.h"
#include "numerics/units.h"

namespace ondulor {

namespace {

using ByResolution = OneBased<float, 3>;  // a bound for SpaceResolution 1, 2, 3
using TextByResolution = OneBased<std::string_view, 3>;

// The index is the resolution itself, 1 to 3, so no slot 0 exists and callers need no subtraction.
// Numbers select this overload and string literals the next, which lets a bound table and its text
// table be written alike.
constexpr ByResolution by_resolution(float r1, float r2, float r3) {
    ByResolution b;
    b[1] = r1;
    b[2] = r2;
    b[3] = r3;
    return b;
}

constexpr TextByResolution by_resolution(std::string_view r1, std::string_view r2, std::string_view r3) {
    TextByResolution t;
    t[1] = r1;
    t[2] = r2;
    t[3] = r3;
    return t;
}

// The two resolution texts below are both seven characters long, so swapping one for the other in
// a centred range covers the same columns.
constexpr std::string_view resolution_prompt = "Choose Space Resolution";
constexpr std::string_view any_resolution = "(1,2,3)";
constexpr std::string_view fine_resolution = "( 2,3 )";

// The energy ranges of free movement and the oscillators: "0.-", the
// limit, "eV", as one group 120 pixels wide.
constexpr std::int16_t energy_group_width = 120;
// The offsets follow from 8 pixels per character: "0.-" takes 24, the nine-character number the
// next 72 up to 96, one blank column leads to 104, and "eV" ends the group at 120.
constexpr std::int16_t energy_limit_offset = 24;
constexpr std::int16_t unit_text_offset = 104;

void draw_energy_group(DialogFrame& d, std::int16_t row, float limit) {
    const std::int16_t x = range_x(energy_group_width);
    draw_range_text(d, x, row, "0.-");
    draw_range_number(d, static_cast<std::int16_t>(x + energy_limit_offset), row, limit, TextForm::exp9);
    draw_range_text(d, static_cast<std::int16_t>(x + unit_text_offset), row, "eV");
}

// Replaces the number alone; "0.-" and "eV" from draw_energy_group stay on the screen. The x must
// therefore be built from the same group width and offset as there.
void redraw_energy_limit(DialogFrame& d, std::int16_t row, float limit) {
    const std::int16_t x = static_cast<std::int16_t>(range_x(energy_group_width) + energy_limit_offset);
    clear_range_area(d, x, static_cast<std::int16_t>(x + 72), row);
    draw_range_number(d, x, row, limit, TextForm::exp9);
}

// --- Free movement ---------------------------------------------------------

constexpr DialogLayout free_movement_layout = [] {
    // The index in l.fields is also the row passed to the range calls, the case number in
    // test_committed and the index in d.param. Reordering fields means changing all four together.
    DialogLayout l;
    l.process = 1;
    l.field_count = 3;
    l.row_step = 50;
    l.fields[1] = {resolution_prompt, TextForm::digit};
    l.fields[2] = {"Choose Energy", TextForm::exp9};
    l.fields[3] = {"Choose Width", TextForm::exp9};
    return l;
}();

// The finer the grid, the shorter the waves it carries.
constexpr ByResolution free_energy_limits = by_resolution(70, 370, 1600);

// Keeps the energy limit in a member so that the number shown and the number tested are the same
// value. It changes when the dialog opens and after a resolution has passed its test.
class FreeMovementSet final : public ParameterSet {
public:
    // The limit has to be taken before row 2 is drawn, because draw_energy_group prints it.
    void open(DialogFrame& d) override {
        energy_limit_ = free_energy_limits[resolution_column(d)];
        draw_centred_range(d, 1, any_resolution);
        draw_energy_group(d, 2, energy_limit_);
        draw_centred_range(d, 3, "1.-5. A");
    }

    void test_committed(DialogFrame& d, std::int16_t field) override {
        switch (field) {
            case 1:
                // A refused resolution leaves the limit and its text alone. After an accepted one
                // the energy already entered is tested again, since it may no longer fit: going
                // from resolution 3 to 1 lowers the limit from 1600 to 70, so 500 eV passes before
                // and fails after.
                if (!test_resolution(d, 1, 3)) break;
                energy_limit_ = free_energy_limits[resolution_column(d)];
                redraw_energy_limit(d, 2, energy_limit_);
                test_range(d, 2, 0, energy_limit_);
                break;
            case 2: test_range(d, 2, 0, energy_limit_); break;
            case 3: test_range(d, 3, 1, 5); break;
            default: break;
        }
    }

private:
    float energy_limit_ = 70;
};

// --- Two slits ---------------------------------------------------------------

constexpr DialogLayout two_slits_layout = [] {
    // Field 2 must stay the width, because the range text and the test of field 3 both read
    // d.param[2] as their lower bound.
    DialogLayout l;
    l.process = 2;
    l.field_count = 4;
    l.row_step = 33;
    l.fields[1] = {resolution_prompt, TextForm::digit};
    l.fields[2] = {"Choose Width", TextForm::exp9};
    l.fields[3] = {"Choose Distance", TextForm::exp9};
    l.fields[4] = {"Choose Energy", TextForm::exp9};
    return l;
}();

// The distance range reads "<width>-1.00e+001A": the slits are at least one
// packet width apart. The group is 160 pixels wide, centred in the wider
// band.
constexpr std::int16_t distance_group_width = 160;
constexpr float max_distance = 10;

// Holds no state of its own: the one bound that moves, the smallest distance, is read from the
// width field whenever it is drawn or tested.
class TwoSlitsSet final : public ParameterSet {
public:
    void open(DialogFrame& d) override {
        draw_centred_range(d, 1, any_resolution);
        draw_centred_range(d, 2, "1. - 8. A");
        const std::int16_t x = distance_x();
        // At 8 pixels per character the nine-character width fills 0 to 71, the dash sits at 72,
        // the upper bound runs from 80 to 151 and "A" stands at 152, which makes up the 160 of the
        // group.
        draw_range_number(d, x, 3, d.param[2], TextForm::exp9);
        draw_range_text(d, static_cast<std::int16_t>(x + 72), 3, "-");
        draw_range_number(d, static_cast<std::int16_t>(x + 80), 3, max_distance, TextForm::exp9);
        draw_range_text(d, static_cast<std::int16_t>(x + 152), 3, "A");
        draw_centred_range(d, 4, "10. - 100. eV");
    }

    void test_committed(DialogFrame& d, std::int16_t field) override {
        switch (field) {
            case 1: test_resolution(d, 1, 3); break;
            case 2:
                // The distance depends on the width, so an accepted width redraws the lower bound
                // and tests the distance again. With a distance of 4, changing the width from 2 to
                // 6 makes the range 6 to 10 and the distance fails. A refused width stops here and
                // leaves the shown bound as it was.
                if (!test_range(d, 2, 1, 8)) break;
                // Clearing ends at offset 71, one pixel before the dash, which is not redrawn
                // here.
                clear_range_area(d, distance_x(), static_cast<std::int16_t>(distance_x() + 71), 3);
                draw_range_number(d, distance_x(), 3, d.param[2], TextForm::exp9);
                test_distance(d);
                break;
            case 3: test_distance(d); break;
            case 4: test_range(d, 4, 10, 100); break;
            default: break;
        }
    }

private:
    // Must name the same band as the drawing in open, or the redrawn width would land beside the
    // old one.
    static std::int16_t distance_x() { return range_x(distance_group_width, wide_range_band_left); }
    // Against the width as it stands in its field.
    static void test_distance(DialogFrame& d) { test_range(d, 3, d.param[2], max_distance); }
};

// --- Oscillators -------------------------------------------------------------

constexpr DialogLayout oscillator_layout = [] {
    // Energy and width take their bounds from other fields: the energy limit from fields 1 and 4,
    // the width minimum from field 4. Field 5 in turn restricts field 1. The cases in
    // test_committed follow these links.
    DialogLayout l;
    l.process = 3;
    l.field_count = 5;
    l.row_step = 25;
    l.fields[1] = {resolution_prompt, TextForm::digit};
    l.fields[2] = {"Choose Energy", TextForm::exp9};
    l.fields[3] = {"Choose Width", TextForm::exp9};
    l.fields[4] = {"Choose Form", TextForm::exp9};
    l.fields[5] = {"Choose Anharmonism", TextForm::exp9};
    return l;
}();

// The quartic term needs the finer grids; the range text and the test look
// at the anharmonism from either side of this threshold.
constexpr float anharmonism_threshold = 0.0001f;
// A flatter envelope (form above 1.1) needs a wider packet and less energy.
constexpr float flat_form = 1.1f;
// The last bound is a hair above 120 in float, so an energy of exactly 120 lies strictly inside
// the range.
constexpr ByResolution flat_form_energy_limits = by_resolution(70, 100, 120.00001f);
// The width range: the minimum, then "-2.0 A", as a group 72 pixels wide.
constexpr std::int16_t width_group_width = 72;
// Three characters of 8 pixels, the length of "1.0" or "1.5". The six characters of "-2.0 A" fill
// the other 48 pixels of the group.
constexpr std::int16_t width_min_width = 24;

// Two members carry what the form and resolution decide: the energy limit and whether the envelope
// counts as flat. The take_ methods refresh them from the fields, and the test_ methods for energy
// and width read them, so a take_ call has to come first whenever a field they depend on has
// changed.
class OscillatorSet final : public ParameterSet {
public:
    void open(DialogFrame& d) override {
        // Both values are taken before any drawing, because the energy group prints the limit and
        // row 3 prints the width minimum.
        take_energy_limit(d);
        take_width_min(d);
        draw_centred_range(d, 1, resolution_text(d));
        draw_energy_group(d, 2, energy_limit_);
        const std::int16_t x = range_x(width_group_width);
        draw_range_text(d, x, 3, width_min_text());
        draw_range_text(d, static_cast<std::int16_t>(x + width_min_width), 3, "-2.0 A");
        draw_centred_range(d, 4, "1.-2.");
        draw_centred_range(d, 5, "0.-0.05");
    }

    void test_committed(DialogFrame& d, std::int16_t field) override {
        switch (field) {
            case 1:
                // The energy is tested again only when the resolution passed, since otherwise its
                // limit has not moved.
                if (test_resolution_and_limit(d)) test_energy(d);
                break;
            case 2: test_energy(d); break;
            case 3: test_width(d); break;
            case 4:
                // The form changes both the energy limit and the width minimum, so both fields are
                // tested again. Going from form 1.0 to 1.5 raises the minimum from 1.0 to 1.5, and
                // a width of 1.2 that passed before now fails. The resolution comes first because
                // its test also renews the energy limit with the new form.
                test_resolution_and_limit(d);
                test_energy(d);
                take_width_min(d);
                test_width(d);
                // The form's own range is tested last, and the shown width minimum is replaced
                // only if the form lies in 1 to 2.
                if (test_range(d, 4, 1, 2)) {
                    const std::int16_t x = range_x(width_group_width);
                    // Stops one pixel before "-2.0 A", which stays on the screen since the upper
                    // bound is fixed.
                    clear_range_area(d, x, static_cast<std::int16_t>(x + width_min_width - 1), 3);
                    draw_range_text(d, x, 3, width_min_text());
                }
                break;
            case 5:
                // A new anharmonism can rule out resolution 1 after it was accepted: with 0.05 the
                // lowest allowed value becomes 2. That is why the resolution is tested here too,
                // and why its range text changes once the anharmonism has passed.
                test_resolution_and_limit(d);
                test_energy(d);
                if (test_range(d, 5, 0, 0.05f)) replace_centred_range(d, 1, resolution_text(d));
                break;
            default: break;
        }
    }

private:
    // From the grid step of the accepted resolution: the finer the grid, the
    // faster a packet it can carry. The limit grows with the square of the
    // number of steps in 2.5 Å, is held at 100 eV on the coarsest grid and
    // never passes 150 eV; a flat envelope has its own table.
    void take_energy_limit(const DialogFrame& d) {
        // Resolutions 1, 2 and 3 give 64, 128 and 256 points.
        const int n_points = 1 << (resolution_column(d) + 5);
        if (d.param[4] > flat_form) {
            energy_limit_ = flat_form_energy_limits[resolution_column(d)];
            return;
        }
        // The n points enclose n − 1 steps. If d.param[0] were 10 at resolution 2, h would be
        // 10/127 = 0.0787, 2.5/h about 31.75, n 31 after truncation and e 961 times energy_unit,
        // before the cap of 150.
        const float h = d.param[0] / static_cast<float>(n_points - 1);
        const double n = std::trunc(2.5f / h);
        double e = n * n * energy_unit;
        // Replaces the computed value outright on the 64-point grid, whether it was higher or
        // lower.
        if (n_points == 64) e = 100;
        energy_limit_ = static_cast<float>(std::min(e, 150.0));
    }

    // The number tested and the text shown both come from this one flag, so they cannot disagree.
    // A form of exactly 1.1 still counts as the narrow case with minimum 1.0.
    void take_width_min(const DialogFrame& d) { wide_form_ = d.param[4] > flat_form; }
    float width_min() const { return wide_form_ ? 1.5f : 1.0f; }
    std::string_view width_min_text() const { return wide_form_ ? "1.5" : "1.0"; }

    // At or above the threshold the text drops resolution 1.
    static std::string_view resolution_text(const DialogFrame& d) {
        return d.param[5] >= anharmonism_threshold ? fine_resolution : any_resolution;
    }

    // The resolution test; when it passes the energy limit follows the new
    // resolution (and the form as it stands).
    bool test_resolution_and_limit(DialogFrame& d) {
        // The lower bound depends on the anharmonism as it stands in field 5, so this test can
        // give a different answer for an unchanged resolution.
        const std::int16_t lowest = d.param[5] > anharmonism_threshold ? 2 : 1;
        // On refusal the limit and its text stay at the last accepted resolution, and a following
        // test_energy uses that older limit.
        if (!test_resolution(d, lowest, 3)) return false;
        take_energy_limit(d);
        redraw_energy_limit(d, 2, energy_limit_);
        return true;
    }

    void test_energy(DialogFrame& d) const { test_range(d, 2, 0, energy_limit_); }
    void test_width(DialogFrame& d) const { test_range(d, 3, width_min(), 2); }

    // Starting values only; open replaces both before they are shown or tested.
    float energy_limit_ = 100;
    bool wide_form_ = false;
};

// --- Rectangular potential -----------------------------------------------

constexpr DialogLayout rectangular_potential_layout = [] {
    // Field 5 uses the ten-character form: a negative depth such as -1.20e+002 needs one column
    // more than the nine of an unsigned number.
    DialogLayout l;
    l.process = 4;
    l.field_count = 5;
    l.row_step = 25;
    l.fields[1] = {resolution_prompt, TextForm::digit};
    l.fields[2] = {"Choose Energy", TextForm::exp9};
    l.fields[3] = {"Choose Width", TextForm::exp9};
    l.fields[4] = {"Choose Potential Width", TextForm::exp9};
    l.fields[5] = {"Choose Potential Depth", TextForm::exp10};
    return l;
}();

// Holds the numbers for the tests, while the texts below are separate literals. A changed bound
// has to be changed in both places, or the dialog would show one range and enforce another.
struct RectangularLimitTable {
    ByResolution energy_min, energy_max;
    ByResolution potential_width_min, potential_width_max;
    ByResolution potential_depth_min, potential_depth_max;
};

// Designated initialisers must follow the order in which the members are declared, so a reordered
// struct means reordering this list.
constexpr RectangularLimitTable rectangular_limits{
    .energy_min = by_resolution(3, 3, 3),
    .energy_max = by_resolution(100, 150, 150),
    .potential_width_min = by_resolution(0.1f, 0.1f, 0.1f),
    .potential_width_max = by_resolution(5, 10, 10),
    .potential_depth_min = by_resolution(-120, -200, -200),
    .potential_depth_max = by_resolution(120, 200, 200),
};

constexpr TextByResolution rectangular_energy_texts = by_resolution("3. - 100. eV", "3. - 150. eV", "3. - 150. eV");
// The extra blank in the first text keeps all three at eleven characters, so a centred text starts
// at the same column for each resolution.
constexpr TextByResolution rectangular_width_texts = by_resolution("0.1 - 5.  A", "0.1 - 10. A", "0.1 - 10. A");
constexpr TextByResolution rectangular_depth_texts =
    by_resolution("-120. - +120.eV", "-200. - +200.eV", "-200. - +200.eV");

// A potential typed with a little more than the table's precision still
// counts as the bound.
constexpr float depth_tolerance = 0.01f;
constexpr float height_tolerance = 0.01f;

// Keeps no limits in members: the tests look up the table by the current resolution on each call,
// so there is nothing to refresh when the resolution changes.
class RectangularPotentialSet final : public ParameterSet {
public:
    void open(DialogFrame& d) override {
        const std::size_t r = resolution_column(d);
        draw_centred_range(d, 1, any_resolution);
        draw_centred_range(d, 2, rectangular_energy_texts[r]);
        draw_centred_range(d, 3, "1.-2. A");
        draw_centred_range(d, 4, rectangular_width_texts[r]);
        draw_centred_range(d, 5, rectangular_depth_texts[r]);
    }

    void test_committed(DialogFrame& d, std::int16_t field) override {
        switch (field) {
            case 1: {
                // Three ranges hang on the resolution, so their texts are replaced and their
                // fields tested again. Going from 2 to 1 narrows the depth from ±200 to ±120 eV,
                // and a depth of 150 no longer passes. The packet width in field 3 is left out
                // because its range of 1 to 2 is the same for all resolutions.
                if (!test_resolution(d, 1, 3)) break;
                const std::size_t r = resolution_column(d);
                replace_centred_range(d, 2, rectangular_energy_texts[r]);
                replace_centred_range(d, 4, rectangular_width_texts[r]);
                replace_centred_range(d, 5, rectangular_depth_texts[r]);
                test_energy(d);
                test_potential_width(d);
                test_potential_depth(d);
                break;
            }
            case 2: test_energy(d); break;
            case 3: test_range(d, 3, 1, 2); break;
            case 4: test_potential_width(d); break;
            case 5: test_potential_depth(d); break;
            default: break;
        }
    }

private:
    static void test_energy(DialogFrame& d) {
        const std::size_t r = resolution_column(d);
        test_range(d, 2, rectangular_limits.energy_min[r], rectangular_limits.energy_max[r]);
    }
    static void test_potential_width(DialogFrame& d) {
        const std::size_t r = resolution_column(d);
        test_range(d, 4, rectangular_limits.potential_width_min[r], rectangular_limits.potential_width_max[r]);
    }
    static void test_potential_depth(DialogFrame& d) {
        const std::size_t r = resolution_column(d);
        // At resolution 1 the accepted depths run from -120.01 to 120.01, while the text shows the
        // round bounds.
        test_range(d, 5, rectangular_limits.potential_depth_min[r] - depth_tolerance,
                   rectangular_limits.potential_depth_max[r] + depth_tolerance);
    }
};

// --- Constant force ----------------------------------------------------------

constexpr DialogLayout constant_force_layout = [] {
    DialogLayout l;
    l.process = 5;
    l.field_count = 4;
    l.row_step = 33;
    l.fields[1] = {resolution_prompt, TextForm::digit};
    l.fields[2] = {"Choose Energy", TextForm::exp9};
    l.fields[3] = {"Choose Width", TextForm::exp9};
    l.fields[4] = {"Choose Potential Depth", TextForm::exp10};
    return l;
}();

// The depth range is symmetric, so one positive number serves for both ends.
struct ConstantForceLimitTable {
    ByResolution energy_max;
    ByResolution potential_depth_bound;  // the depth lies within ± this
};

constexpr ConstantForceLimitTable constant_force_limits{
    .energy_max = by_resolution(10, 50, 50),
    .potential_depth_bound = by_resolution(80, 200, 200),
};

constexpr TextByResolution constant_force_energy_texts =
    by_resolution("0. - 10.0 eV", "0. - 50.0 eV", "0. - 50.0 eV");
// The leading blank and the one before "eV" pad the ±80 text to the fifteen characters of the ±200
// texts, so both cover the same columns when centred.
constexpr TextByResolution constant_force_depth_texts =
    by_resolution(" -80. - +80. eV", "-200. - +200.eV", "-200. - +200.eV");

// Works from the tables alone and stores nothing. Only the energy and the depth follow the
// resolution.
class ConstantForceSet final : public ParameterSet {
public:
    void open(DialogFrame& d) override {
        const std::size_t r = resolution_column(d);
        draw_centred_range(d, 1, any_resolution);
        draw_centred_range(d, 2, constant_force_energy_texts[r]);
        draw_centred_range(d, 3, "1. - 2. A");
        draw_centred_range(d, 4, constant_force_depth_texts[r]);
    }

    void test_committed(DialogFrame& d, std::int16_t field) override {
        switch (field) {
            case 1: {
                // Both dependent fields are tested after the new resolution is accepted: an energy
                // of 30 eV is fine at resolution 2, where the limit is 50, but not at resolution
                // 1, where it is 10.
                if (!test_resolution(d, 1, 3)) break;
                const std::size_t r = resolution_column(d);
                replace_centred_range(d, 2, constant_force_energy_texts[r]);
                replace_centred_range(d, 4, constant_force_depth_texts[r]);
                test_energy(d);
                test_potential_depth(d);
                break;
            }
            case 2: test_energy(d); break;
            // The range text reads from 1 Å; slightly narrower packets are
            // still let through.
            case 3: test_range(d, 3, 0.8f, 2); break;
            case 4: test_potential_depth(d); break;
            default: break;
        }
    }

private:
    static void test_energy(DialogFrame& d) {
        test_range(d, 2, 0, constant_force_limits.energy_max[resolution_column(d)]);
    }
    static void test_potential_depth(DialogFrame& d) {
        // Resolution 1 gives -80 to 80. The bounds are used as they stand, without the tolerance
        // the rectangular potential adds.
        const float bound = constant_force_limits.potential_depth_bound[resolution_column(d)];
        test_range(d, 4, -bound, bound);
    }
};

// --- Bound-state decay ---------------------------------------------------------

constexpr DialogLayout bound_state_decay_layout = [] {
    // The potential height comes before the energy here, and the energy limit is computed from
    // d.param[2], so these two positions belong together.
    DialogLayout l;
    l.process = 6;
    l.field_count = 4;
    l.row_step = 33;
    l.fields[1] = {resolution_prompt, TextForm::digit};
    l.fields[2] = {"Choose Potential Height", TextForm::exp9};
    l.fields[3] = {"Choose Width", TextForm::exp9};
    l.fields[4] = {"Choose Energy", TextForm::exp10};
    return l;
}();

// The energy range: "0. - " and the limit, a group 120 pixels wide.
constexpr std::int16_t decay_energy_group_width = 120;
// "0. - " is five characters of 8 pixels, and the ten-character limit then fills 40 to 119.
constexpr std::int16_t decay_energy_limit_offset = 40;

// The bound state must lie well below the top of the wall.
float decay_energy_limit(float potential_height) { return 1.25f * potential_height - 10.0f; }

// The energy limit is a formula of the height and not a table: the accepted heights of 12 to 20 eV
// give limits of 5 to 15 eV. It is computed afresh for each drawing and test, so no copy can go
// stale.
class BoundStateDecaySet final : public ParameterSet {
public:
    void open(DialogFrame& d) override {
        draw_centred_range(d, 1, "2, 3");
        draw_centred_range(d, 2, "12.-20. eV");
        draw_centred_range(d, 3, "0.8-1.7 A");
        draw_decay_energy_range(d);
    }

    void test_committed(DialogFrame& d, std::int16_t field) override {
        switch (field) {
            // Nothing else is tested or redrawn, because no other range in this dialog depends on
            // the resolution.
            case 1: test_resolution(d, 2, 3); break;
            case 2:
                // A refused height leaves the shown limit as it was, but the
                // energy is judged by the height just entered.
                if (test_range(d, 2, 12, 20)) {
                    const std::int16_t x = range_x(decay_energy_group_width);
                    // The whole group is cleared, since draw_decay_energy_range writes "0. - "
                    // again along with the limit.
                    clear_range_area(d, x, static_cast<std::int16_t>(x + decay_energy_group_width), 4);
                    draw_decay_energy_range(d);
                }
                test_energy(d);
                break;
            case 3: test_range(d, 3, 0.8f, 1.7f); break;
            case 4: test_energy(d); break;
            default: break;
        }
    }

private:
    static void draw_decay_energy_range(DialogFrame& d) {
        const std::int16_t x = range_x(decay_energy_group_width);
        draw_range_text(d, x, 4, "0. - ");
        draw_range_number(d, static_cast<std::int16_t>(x + decay_energy_limit_offset), 4,
                          decay_energy_limit(d.param[2]), TextForm::exp10);
    }
    // Raising or lowering the height moves this bound: 8 eV passes with a height of 16, where the
    // limit is 10, and fails with 14, where it is 7.5.
    static void test_energy(DialogFrame& d) { test_range(d, 4, 0, decay_energy_limit(d.param[2])); }
};

// --- Resonance tunnelling ------------------------------------------------------

constexpr DialogLayout resonance_tunnelling_layout = [] {
    // The resolution affects field 3 alone; the other ranges of this dialog are fixed numbers.
    DialogLayout l;
    l.process = 7;
    l.field_count = 5;
    l.row_step = 24;
    l.fields[1] = {resolution_prompt, TextForm::digit};
    l.fields[2] = {"Choose Energy", TextForm::exp9};
    l.fields[3] = {"Choose Width", TextForm::exp9};
    l.fields[4] = {"Choose Potential Height", TextForm::exp9};
    l.fields[5] = {"Choose Quantum Energy", TextForm::exp9};
    return l;
}();

// Resolution 1 is never accepted here; its column repeats resolution 2's.
struct TunnellingLimitTable {
    ByResolution width_min, width_max;
};

// Column 1 still needs usable values, because open looks up the width text without testing the
// resolution first.
constexpr TunnellingLimitTable tunnelling_limits{
    .width_min = by_resolution(1, 1, 1),
    .width_max = by_resolution(4, 4, 6),
};

constexpr TextByResolution tunnelling_width_texts = by_resolution("1.-4. A", "1.-4. A", "1.-6. A");

// Stateless like the other table-driven sets: the width's text and bounds are looked up by the
// resolution in its field.
class ResonanceTunnellingSet final : public ParameterSet {
public:
    void open(DialogFrame& d) override {
        draw_centred_range(d, 1, fine_resolution);
        draw_centred_range(d, 2, "1.-100. eV");
        draw_centred_range(d, 3, tunnelling_width_texts[resolution_column(d)]);
        draw_centred_range(d, 4, "0.-100. eV");
        draw_centred_range(d, 5, "5.-30. eV");
    }

    void test_committed(DialogFrame& d, std::int16_t field) override {
        switch (field) {
            case 1:
                // Resolution 1 is refused here, before the lookup. Going from 3 to 2 lowers the
                // largest width from 6 to 4, so a width of 5 that was accepted has to be tested
                // again.
                if (!test_resolution(d, 2, 3)) break;
                replace_centred_range(d, 3, tunnelling_width_texts[resolution_column(d)]);
                test_width(d);
                break;
            case 2: test_range(d, 2, 1, 100); break;
            case 3: test_width(d); break;
            case 4: test_range(d, 4, 0, 100); break;
            case 5: test_range(d, 5, 5, 30); break;
            default: break;
        }
    }

private:
    static void test_width(DialogFrame& d) {
        const std::size_t r = resolution_column(d);
        test_range(d, 3, tunnelling_limits.width_min[r], tunnelling_limits.width_max[r]);
    }
};

// --- Step potential ------------------------------------------------------------

constexpr DialogLayout step_potential_layout = [] {
    // The height may be negative for a step down, hence the ten-character form in field 4.
    DialogLayout l;
    l.process = 8;
    l.field_count = 4;
    l.row_step = 25;
    l.fields[1] = {resolution_prompt, TextForm::digit};
    l.fields[2] = {"Choose Energy", TextForm::exp9};
    l.fields[3] = {"Choose Width", TextForm::exp9};
    l.fields[4] = {"Choose Potential Height", TextForm::exp10};
    return l;
}();

// As with the rectangular potential, the numbers here and the range texts below must be changed
// together.
struct StepLimitTable {
    ByResolution energy_min, energy_max;
    ByResolution width_min, width_max;
    ByResolution potential_height_min, potential_height_max;
};

constexpr StepLimitTable step_limits{
    .energy_min = by_resolution(3, 3, 3),
    .energy_max = by_resolution(100, 150, 150),
    .width_min = by_resolution(1, 1, 1),
    .width_max = by_resolution(2, 4, 5),
    .potential_height_min = by_resolution(-120, -200, -200),
    .potential_height_max = by_resolution(120, 200, 200),
};

constexpr TextByResolution step_energy_texts = by_resolution("3. - 100. eV", "3. - 150. eV", "3. - 150. eV");
// The upper bounds 2, 4 and 5 repeat width_max. All three texts have seven characters, so a
// replacement starts at the same column.
constexpr TextByResolution step_width_texts = by_resolution("1.-2. A", "1.-4. A", "1.-5. A");
constexpr TextByResolution step_height_texts = by_resolution("-120. - +120.eV", "-200. - +200.eV", "-200. - +200.eV");

// Differs from the rectangular potential in that the packet width depends on the resolution too,
// so a new resolution touches all the other fields.
class StepPotentialSet final : public ParameterSet {
public:
    void open(DialogFrame& d) override {
        const std::size_t r = resolution_column(d);
        draw_centred_range(d, 1, any_resolution);
        draw_centred_range(d, 2, step_energy_texts[r]);
        draw_centred_range(d, 3, step_width_texts[r]);
        draw_centred_range(d, 4, step_height_texts[r]);
    }

    void test_committed(DialogFrame& d, std::int16_t field) override {
        switch (field) {
            case 1: {
                // Leaves before anything is redrawn if the resolution is refused. Otherwise all
                // three ranges change at once: from resolution 3 to 1 the largest width drops from
                // 5 to 2, the energy from 150 to 100 and the height from ±200 to ±120.
                if (!test_resolution(d, 1, 3)) break;
                const std::size_t r = resolution_column(d);
                replace_centred_range(d, 2, step_energy_texts[r]);
                replace_centred_range(d, 3, step_width_texts[r]);
                replace_centred_range(d, 4, step_height_texts[r]);
                test_energy(d);
                test_width(d);
                test_potential_height(d);
                break;
            }
            case 2: test_energy(d); break;
            case 3: test_width(d); break;
            case 4: test_potential_height(d); break;
            default: break;
        }
    }

private:
    static void test_energy(DialogFrame& d) {
        const std::size_t r = resolution_column(d);
        test_range(d, 2, step_limits.energy_min[r], step_limits.energy_max[r]);
    }
    static void test_width(DialogFrame& d) {
        const std::size_t r = resolution_column(d);
        test_range(d, 3, step_limits.width_min[r], step_limits.width_max[r]);
    }
    static void test_potential_height(DialogFrame& d) {
        const std::size_t r = resolution_column(d);
        // The tolerance widens both ends, so resolution 1 accepts -120.01 to 120.01.
        test_range(d, 4, step_limits.potential_height_min[r] - height_tolerance,
                   step_limits.potential_height_max[r] + height_tolerance);
    }
};

}  // namespace

// The set lives on the stack for one dialog, so a limit it stores does not carry over to the next
// run; what lasts is in records. The layout and the set must belong to the same process, because
// the set addresses fields by their numbers in the layout.
std::int16_t run_free_movement_dialog(const DialogRecords& records, GraphicsSurface& g, KeySource& keys) {
    FreeMovementSet set;
    return run_dialog(free_movement_layout, set, records, g, keys);
}

std::int16_t run_two_slits_dialog(const DialogRecords& records, GraphicsSurface& g, KeySource& keys) {
    TwoSlitsSet set;
    return run_dialog(two_slits_layout, set, records, g, keys);
}

// A fresh set starts with its default limit and form flag, so run_dialog has to call open before
// it tests a field.
std::int16_t run_oscillator_dialog(const DialogRecords& records, GraphicsSurface& g, KeySource& keys) {
    OscillatorSet set;
    return run_dialog(oscillator_layout, set, records, g, keys);
}

std::int16_t run_rectangular_potential_dialog(const DialogRecords& records, GraphicsSurface& g, KeySource& keys) {
    RectangularPotentialSet set;
    return run_dialog(rectangular_potential_layout, set, records, g, keys);
}

std::int16_t run_constant_force_dialog(const DialogRecords& records, GraphicsSurface& g, KeySource& keys) {
    ConstantForceSet set;
    return run_dialog(constant_force_layout, set, records, g, keys);
}

std::int16_t run_bound_state_decay_dialog(const DialogRecords& records, GraphicsSurface& g, KeySource& keys) {
    BoundStateDecaySet set;
    return run_dialog(bound_state_decay_layout, set, records, g, keys);
}

std::int16_t run_resonance_tunnelling_dialog(const DialogRecords& records, GraphicsSurface& g, KeySource& keys) {
    ResonanceTunnellingSet set;
    return run_dialog(resonance_tunnelling_layout, set, records, g, keys);
}

std::int16_t run_step_potential_dialog(const DialogRecords& records, GraphicsSurface& g, KeySource& keys) {
    StepPotentialSet set;
    return run_dialog(step_potential_layout, set, records, g, keys);
}

}  // namespace ondulor
