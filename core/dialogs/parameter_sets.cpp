// The parameter sets of the eight processes: their tables, the one routine
// that opens and tests a set over its table, and the rules of the limits
// that follow other fields.
#include "dialogs/parameter_sets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "numerics/units.h"
#include "views/format.h"

namespace ondulor {

namespace {

// --- Building the tables -------------------------------------------------------

// A range that is the same for every space resolution.
constexpr FieldRow row(std::string_view prompt, TextForm form, ShownRange all) {
    FieldRow r;
    r.prompt = prompt;
    r.form = form;
    r.shown[1] = all;
    r.shown[2] = all;
    r.shown[3] = all;
    return r;
}

// A range by space resolution 1, 2, 3: redrawn and tested again whenever a
// new resolution is accepted.
constexpr FieldRow row(std::string_view prompt, TextForm form, ShownRange r1, ShownRange r2, ShownRange r3) {
    FieldRow r = row(prompt, form, r1);
    r.shown[2] = r2;
    r.shown[3] = r3;
    r.follows = 1;
    return r;
}

constexpr FieldRow shaped(FieldRow r, RangeShape shape) {
    r.shape = shape;
    return r;
}

// A bound that the process's rules take from other fields.
constexpr FieldRow computed(FieldRow r, RangeShape shape, std::int16_t follows = 0) {
    r = shaped(r, shape);
    r.computed = true;
    r.follows = follows;
    return r;
}

// The test lets a little more through than the range text says.
constexpr FieldRow lenient(FieldRow r, float below, float above) {
    r.below = below;
    r.above = above;
    return r;
}

constexpr ParameterTable table(ProcessKind process, std::int16_t row_step, std::initializer_list<FieldRow> rows) {
    ParameterTable t;
    t.process = process;
    t.row_step = row_step;
    for (const FieldRow& r : rows) t.rows[static_cast<std::size_t>(++t.field_count)] = r;
    return t;
}

constexpr TextForm digit = TextForm::digit;
constexpr TextForm exp9 = TextForm::exp9;
constexpr TextForm exp10 = TextForm::exp10;

constexpr std::string_view resolution_prompt = "Choose Space Resolution";
constexpr ShownRange any_resolution{1, 3, "(1,2,3)"};
constexpr ShownRange fine_resolution{2, 3, "( 2,3 )"};
static_assert(fine_resolution.lo == anharmonic_resolution_range.lo &&
              fine_resolution.text == anharmonic_resolution_range.text);

// A potential typed with a little more than the table's precision still
// counts as the bound.
constexpr float potential_tolerance = 0.01f;
// The constant force's width test starts at 0.8 Å, below its range text
// (a typed 0.8 passes; 0.7 does not).
constexpr float width_slack = 0.2f;
static_assert(1.0 - static_cast<double>(width_slack) <= static_cast<double>(0.8f) &&
              1.0 - static_cast<double>(width_slack) > static_cast<double>(0.7999f));

// --- The tables ------------------------------------------------------------------

constexpr std::array<ParameterTable, process_count> tables = {
    // Free movement: the finer the grid, the shorter the waves it carries.
    table(ProcessKind::free_movement, 50,
          {
              row(resolution_prompt, digit, any_resolution),
              shaped(row("Choose Energy", exp9, {0, 70, ""}, {0, 370, ""}, {0, 1600, ""}), RangeShape::energy_limit),
              row("Choose Width", exp9, {1, 5, "1.-5. A"}),
          }),
    // Two slits: the slits are at least one packet width apart.
    table(ProcessKind::two_slits, 33,
          {
              row(resolution_prompt, digit, any_resolution),
              row("Choose Width", exp9, {1, 8, "1. - 8. A"}),
              computed(row("Choose Distance", exp9, {0, 10, ""}), RangeShape::slit_distance, 2),
              row("Choose Energy", exp9, {10, 100, "10. - 100. eV"}),
          }),
    // Oscillators: resolution, energy and width limits follow the form and the anharmonism.
    table(ProcessKind::oscillator, 25,
          {
              computed(row(resolution_prompt, digit, any_resolution), RangeShape::text),
              computed(row("Choose Energy", exp9, {0, 0, ""}), RangeShape::energy_limit, 1),
              computed(row("Choose Width", exp9, {0, 2, ""}), RangeShape::width_min),
              row("Choose Form", exp9, {1, 2, "1.-2."}),
              row("Choose Anharmonism", exp9, {0, 0.05f, "0.-0.05"}),
          }),
    table(ProcessKind::rectangular_potential, 25,
          {
              row(resolution_prompt, digit, any_resolution),
              row("Choose Energy", exp9, {3, 100, "3. - 100. eV"}, {3, 150, "3. - 150. eV"}, {3, 150, "3. - 150. eV"}),
              row("Choose Width", exp9, {1, 2, "1.-2. A"}),
              row("Choose Potential Width", exp9, {0.1f, 5, "0.1 - 5.  A"}, {0.1f, 10, "0.1 - 10. A"},
                  {0.1f, 10, "0.1 - 10. A"}),
              lenient(row("Choose Potential Depth", exp10, {-120, 120, "-120. - +120.eV"},
                          {-200, 200, "-200. - +200.eV"}, {-200, 200, "-200. - +200.eV"}),
                      potential_tolerance, potential_tolerance),
          }),
    // Constant force: the width's range text reads from 1 Å, slightly
    // narrower packets are still let through.
    table(ProcessKind::constant_force, 33,
          {
              row(resolution_prompt, digit, any_resolution),
              row("Choose Energy", exp9, {0, 10, "0. - 10.0 eV"}, {0, 50, "0. - 50.0 eV"}, {0, 50, "0. - 50.0 eV"}),
              lenient(row("Choose Width", exp9, {1, 2, "1. - 2. A"}), width_slack, 0),
              row("Choose Potential Depth", exp10, {-80, 80, " -80. - +80. eV"}, {-200, 200, "-200. - +200.eV"},
                  {-200, 200, "-200. - +200.eV"}),
          }),
    // Bound-state decay: the bound state must lie well below the top of the wall.
    table(ProcessKind::bound_state_decay, 33,
          {
              row(resolution_prompt, digit, {2, 3, "2, 3"}),
              row("Choose Potential Height", exp9, {12, 20, "12.-20. eV"}),
              row("Choose Width", exp9, {0.8f, 1.7f, "0.8-1.7 A"}),
              computed(row("Choose Energy", exp10, {0, 0, ""}), RangeShape::decay_energy, 2),
          }),
    // Resonance tunnelling: resolution 1 is never accepted; its column repeats resolution 2's.
    table(ProcessKind::resonance_tunnelling, 24,
          {
              row(resolution_prompt, digit, fine_resolution),
              row("Choose Energy", exp9, {1, 100, "1.-100. eV"}),
              row("Choose Width", exp9, {1, 4, "1.-4. A"}, {1, 4, "1.-4. A"}, {1, 6, "1.-6. A"}),
              row("Choose Potential Height", exp9, {0, 100, "0.-100. eV"}),
              row("Choose Quantum Energy", exp9, {5, 30, "5.-30. eV"}),
          }),
    table(ProcessKind::step_potential, 25,
          {
              row(resolution_prompt, digit, any_resolution),
              row("Choose Energy", exp9, {3, 100, "3. - 100. eV"}, {3, 150, "3. - 150. eV"}, {3, 150, "3. - 150. eV"}),
              row("Choose Width", exp9, {1, 2, "1.-2. A"}, {1, 4, "1.-4. A"}, {1, 5, "1.-5. A"}),
              lenient(row("Choose Potential Height", exp10, {-120, 120, "-120. - +120.eV"},
                          {-200, 200, "-200. - +200.eV"}, {-200, 200, "-200. - +200.eV"}),
                      potential_tolerance, potential_tolerance),
          }),
};

// The five layouts of the composite ranges: the width of each group and
// where its pieces stand in it.
constexpr std::int16_t energy_group_width = 120;
constexpr std::int16_t energy_limit_offset = 24;
constexpr std::int16_t energy_unit_offset = 104;
constexpr std::int16_t decay_limit_offset = 40;
constexpr std::int16_t distance_group_width = 160;
constexpr std::int16_t width_group_width = 72;
constexpr std::int16_t width_min_width = 24;
// A number of 9 characters takes 72 pixels.
constexpr std::int16_t number_width = 72;

std::int16_t plus(std::int16_t x, int dx) { return static_cast<std::int16_t>(x + dx); }

DialogLayout layout_of(const ParameterTable& t) {
    DialogLayout l;
    l.process = t.process;
    l.field_count = t.field_count;
    l.row_step = t.row_step;
    for (std::size_t k = 1; k <= static_cast<std::size_t>(t.field_count); ++k)
        l.fields[k] = {t.rows[k].prompt, t.rows[k].form};
    return l;
}

// --- The routine over a table ----------------------------------------------------

struct Bounds {
    float lo;
    float hi;
};

// A parameter set over its table. The rules of a process that has limits
// following other fields override the hooks.
class TableSet : public ParameterSet {
public:
    explicit TableSet(const ParameterTable& table) : table_(table) {}

    void open(DialogFrame& d) override {
        take_limits(d);
        for (std::int16_t k = 1; k <= table_.field_count; ++k) draw_range(d, k);
    }

    // The field's own test; when it passes, the ranges that follow the field
    // are redrawn and their fields tested again.
    void test_committed(DialogFrame& d, std::int16_t field) override {
        if (!test_field(d, field)) return;
        if (field == 1) resolution_accepted(d);
        for (std::int16_t k = 1; k <= table_.field_count; ++k)
            if (row(k).follows == field) redraw_range(d, k);
        for (std::int16_t k = 1; k <= table_.field_count; ++k)
            if (row(k).follows == field) test_field(d, k);
    }

protected:
    ~TableSet() = default;

    const FieldRow& row(std::int16_t k) const { return table_.rows[static_cast<std::size_t>(k)]; }

    // The bounds shown now (the table's for the accepted resolution, unless
    // the rules compute one).
    virtual Bounds bounds(const DialogFrame& d, std::int16_t k) const {
        const ShownRange& shown = row(k).shown[resolution_column(d)];
        return {shown.lo, shown.hi};
    }
    virtual std::string_view range_text(const DialogFrame& d, std::int16_t k) const {
        return row(k).shown[resolution_column(d)].text;
    }
    // Limits the rules keep: taken on opening and after a new resolution.
    virtual void take_limits(const DialogFrame&) {}
    virtual void resolution_accepted(const DialogFrame&) {}

    bool test_field(DialogFrame& d, std::int16_t k) const {
        const Bounds b = bounds(d, k);
        if (k == 1) return test_resolution(d, static_cast<std::int16_t>(b.lo), static_cast<std::int16_t>(b.hi));
        // A bound and its tolerance are single-precision literals taken into
        // double arithmetic: −120 − 0.01 is −120.00999999977648, which a typed
        // −120.01 (−120.01000213623047 as stored) lies beyond. Summed in single
        // precision the bound would be that very value and let it through.
        return test_range(d, k, static_cast<double>(b.lo) - static_cast<double>(row(k).below),
                          static_cast<double>(b.hi) + static_cast<double>(row(k).above));
    }

    void draw_range(DialogFrame& d, std::int16_t k) const {
        const Bounds b = bounds(d, k);
        switch (row(k).shape) {
            case RangeShape::text: draw_centred_range(d, k, range_text(d, k)); break;
            case RangeShape::energy_limit: {
                const std::int16_t x = range_x(energy_group_width);
                draw_range_text(d, x, k, "0.-");
                draw_range_number(d, plus(x, energy_limit_offset), k, b.hi, TextForm::exp9);
                draw_range_text(d, plus(x, energy_unit_offset), k, "eV");
                break;
            }
            case RangeShape::decay_energy: {
                const std::int16_t x = range_x(energy_group_width);
                draw_range_text(d, x, k, "0. - ");
                draw_range_number(d, plus(x, decay_limit_offset), k, b.hi, TextForm::exp10);
                break;
            }
            case RangeShape::slit_distance: {
                const std::int16_t x = range_x(distance_group_width, wide_range_band_left);
                draw_range_number(d, x, k, b.lo, TextForm::exp9);
                draw_range_text(d, plus(x, number_width), k, "-");
                draw_range_number(d, plus(x, number_width + 8), k, b.hi, TextForm::exp9);
                draw_range_text(d, plus(x, 2 * number_width + 8), k, "A");
                break;
            }
            case RangeShape::width_min: {
                const std::int16_t x = range_x(width_group_width);
                draw_width_min(d, x, k, b.lo);
                draw_range_text(d, plus(x, width_min_width), k, "-2.0 A");
                break;
            }
        }
    }

    // After its limits changed: the range text, or the one bound that changed
    // in a composite range, in place.
    void redraw_range(DialogFrame& d, std::int16_t k) const {
        const Bounds b = bounds(d, k);
        switch (row(k).shape) {
            case RangeShape::text: replace_centred_range(d, k, range_text(d, k)); break;
            case RangeShape::energy_limit: {
                const std::int16_t x = plus(range_x(energy_group_width), energy_limit_offset);
                clear_range_area(d, x, plus(x, number_width), k);
                draw_range_number(d, x, k, b.hi, TextForm::exp9);
                break;
            }
            case RangeShape::decay_energy: {
                const std::int16_t x = range_x(energy_group_width);
                clear_range_area(d, x, plus(x, energy_group_width), k);
                draw_range(d, k);
                break;
            }
            case RangeShape::slit_distance: {
                const std::int16_t x = range_x(distance_group_width, wide_range_band_left);
                clear_range_area(d, x, plus(x, number_width - 1), k);
                draw_range_number(d, x, k, b.lo, TextForm::exp9);
                break;
            }
            case RangeShape::width_min: {
                const std::int16_t x = range_x(width_group_width);
                clear_range_area(d, x, plus(x, width_min_width - 1), k);
                draw_width_min(d, x, k, b.lo);
                break;
            }
        }
    }

private:
    // The minimum with one decimal, as "1.0".
    static void draw_width_min(DialogFrame& d, std::int16_t x, std::int16_t k, float lo) {
        std::array<char, 24> text{};
        const int n = format_fixed(lo, 1, 1, text);
        draw_range_text(d, x, k, std::string_view(text.data(), static_cast<std::size_t>(n)));
    }

    const ParameterTable& table_;
};

// Everything is in the table.
class PlainSet final : public TableSet {
public:
    using TableSet::TableSet;
};

// --- The rules of the limits that follow other fields -------------------------------

// Two slits: the distance is at least the width as it stands in its field.
class TwoSlitsSet final : public TableSet {
public:
    using TableSet::TableSet;

protected:
    Bounds bounds(const DialogFrame& d, std::int16_t k) const override {
        const Bounds b = TableSet::bounds(d, k);
        return k == 3 ? Bounds{d.param[2], b.hi} : b;
    }
};

// The quartic term needs the finer grids; the range text and the test look
// at the anharmonism from either side of this threshold.
constexpr float anharmonism_threshold = 0.0001f;
// A flatter envelope (form above 1.1) needs a wider packet and less energy.
constexpr float flat_form = 1.1f;
constexpr OneBased<float, 3> flat_form_energy_limits = [] {
    OneBased<float, 3> e;
    e[1] = 70;
    e[2] = 100;
    e[3] = 120.00001f;
    return e;
}();

// Oscillators: field 4 (form) and field 5 (anharmonism) change the limits of
// fields 1 to 3.
class OscillatorSet final : public TableSet {
public:
    using TableSet::TableSet;

    void test_committed(DialogFrame& d, std::int16_t field) override {
        switch (field) {
            case 4:
                // The resolution is tested again for the new energy limit;
                // even when it fails the later tests still run.
                retest_resolution(d);
                test_field(d, 2);
                wide_form_ = d.param[4] > flat_form;
                test_field(d, 3);
                if (test_field(d, 4)) redraw_range(d, 3);
                break;
            case 5:
                retest_resolution(d);
                test_field(d, 2);
                if (test_field(d, 5)) redraw_range(d, 1);
                break;
            default: TableSet::test_committed(d, field); break;
        }
    }

protected:
    Bounds bounds(const DialogFrame& d, std::int16_t k) const override {
        const Bounds b = TableSet::bounds(d, k);
        switch (k) {
            case 1: return {d.param[5] > anharmonism_threshold ? fine_resolution.lo : b.lo, b.hi};
            case 2: return {b.lo, energy_limit_};
            case 3: return {wide_form_ ? 1.5f : 1.0f, b.hi};
            default: return b;
        }
    }
    std::string_view range_text(const DialogFrame& d, std::int16_t k) const override {
        if (k == 1 && d.param[5] >= anharmonism_threshold) return fine_resolution.text;
        return TableSet::range_text(d, k);
    }
    void take_limits(const DialogFrame& d) override {
        take_energy_limit(d);
        wide_form_ = d.param[4] > flat_form;
    }
    void resolution_accepted(const DialogFrame& d) override { take_energy_limit(d); }

private:
    // From the grid step of the accepted resolution: the finer the grid, the
    // faster a packet it can carry. The limit grows with the square of the
    // number of steps in 2.5 Å, is held at 100 eV on the coarsest grid and
    // never passes 150 eV; a flat envelope has its own table.
    void take_energy_limit(const DialogFrame& d) {
        const int n_points = 1 << (resolution_column(d) + 5);
        if (d.param[4] > flat_form) {
            energy_limit_ = flat_form_energy_limits[resolution_column(d)];
            return;
        }
        const float h = d.param[0] / static_cast<float>(n_points - 1);
        const double n = std::trunc(2.5f / h);
        double e = n * n * energy_unit;
        if (n_points == 64) e = 100;
        energy_limit_ = static_cast<float>(std::min(e, 150.0));
    }

    // The resolution test; when it passes the energy limit follows the new
    // resolution (and the form as it stands).
    void retest_resolution(DialogFrame& d) {
        if (!test_field(d, 1)) return;
        resolution_accepted(d);
        redraw_range(d, 2);
    }

    float energy_limit_ = 100;
    bool wide_form_ = false;
};

// Bound-state decay: the energy stays below 1.25 × height − 10.
class BoundStateDecaySet final : public TableSet {
public:
    using TableSet::TableSet;

    void test_committed(DialogFrame& d, std::int16_t field) override {
        if (field != 2) return TableSet::test_committed(d, field);
        // A refused height leaves the shown limit as it was, but the energy
        // is judged by the height just entered.
        if (test_field(d, 2)) redraw_range(d, 4);
        test_field(d, 4);
    }

protected:
    Bounds bounds(const DialogFrame& d, std::int16_t k) const override {
        const Bounds b = TableSet::bounds(d, k);
        return k == 4 ? Bounds{b.lo, 1.25f * d.param[2] - 10.0f} : b;
    }
};

template <typename Set>
std::int16_t run_set(const ParameterTable& t, const DialogRecords& records, GraphicsSurface& g, KeySource& keys) {
    Set set(t);
    return run_dialog(layout_of(t), set, records, g, keys);
}

}  // namespace

const ParameterTable& parameter_table(ProcessKind kind) {
    return tables[static_cast<std::size_t>(std::clamp<int>(menu_number(kind), 1, process_count) - 1)];
}

std::int16_t run_parameter_set(const DialogRecords& records, GraphicsSurface& g, KeySource& keys) {
    if (!is_process(records.process)) return 1;  // no such process: back to the menu
    const ParameterTable& t = parameter_table(records.process);
    switch (records.process) {
        case ProcessKind::two_slits: return run_set<TwoSlitsSet>(t, records, g, keys);
        case ProcessKind::oscillator: return run_set<OscillatorSet>(t, records, g, keys);
        case ProcessKind::bound_state_decay: return run_set<BoundStateDecaySet>(t, records, g, keys);
        default: return run_set<PlainSet>(t, records, g, keys);
    }
}

}  // namespace ondulor
