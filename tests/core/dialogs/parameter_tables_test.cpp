// The parameter tables: every range text shows the bounds beside it.
#include "dialogs/parameter_sets.h"
#include "process_kind_print.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace ondulor {
namespace {

// The numbers a range text shows, in order. A "-" or "," after a number
// separates it from the next; where a number is due, "-" and "+" are signs:
// "-120. - +120.eV" shows −120 and 120, "0.-0.05" shows 0 and 0.05.
std::vector<float> numbers_in(std::string_view text) {
    const std::string s(text);
    std::vector<float> numbers;
    bool number_due = true;
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        const bool digit_next = i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]));
        if (std::isdigit(static_cast<unsigned char>(c)) || (number_due && (c == '-' || c == '+') && digit_next)) {
            char* end = nullptr;
            numbers.push_back(std::strtof(s.c_str() + i, &end));
            i = static_cast<std::size_t>(end - s.c_str());
            number_due = false;
        } else {
            if (c == '-' || c == ',') number_due = true;
            ++i;
        }
    }
    return numbers;
}

TEST(ParameterTables, RangeTextsAreReadAsTheirNumbers) {
    EXPECT_EQ(numbers_in("-120. - +120.eV"), (std::vector<float>{-120, 120}));
    EXPECT_EQ(numbers_in("0.-0.05"), (std::vector<float>{0, 0.05f}));
    EXPECT_EQ(numbers_in("(1,2,3)"), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(numbers_in(" -80. - +80. eV"), (std::vector<float>{-80, 80}));
    EXPECT_EQ(numbers_in("0.1 - 5.  A"), (std::vector<float>{0.1f, 5}));
}

// Every range text shows the bounds beside it, for every resolution; a range
// that differs between resolutions is redrawn when a new one is accepted; a
// composite range has no text, and its fixed pieces match its bounds.
TEST(ParameterTables, EveryRangeTextAgreesWithItsBounds) {
    const auto check = [](const ShownRange& shown, bool resolution) {
        const std::vector<float> numbers = numbers_in(shown.text);
        ASSERT_GE(numbers.size(), 2u) << shown.text;
        EXPECT_EQ(numbers.front(), shown.lo) << shown.text;
        EXPECT_EQ(numbers.back(), shown.hi) << shown.text;
        if (resolution) {
            for (std::size_t i = 0; i < numbers.size(); ++i)
                EXPECT_EQ(numbers[i], shown.lo + static_cast<float>(i)) << shown.text;
        }
    };
    for (const ProcessKind process : all_processes) {
        const ParameterTable& t = parameter_table(process);
        EXPECT_EQ(t.process, process);
        for (std::int16_t k = 1; k <= t.field_count; ++k) {
            const FieldRow& row = t.rows[static_cast<std::size_t>(k)];
            bool varies = false;
            for (std::size_t r = 1; r <= 3; ++r) {
                SCOPED_TRACE(::testing::Message() << "process " << process << ", field " << k << ", resolution " << r);
                const ShownRange& shown = row.shown[r];
                varies = varies || shown.lo != row.shown[1].lo || shown.hi != row.shown[1].hi ||
                         shown.text != row.shown[1].text;
                EXPECT_GE(row.below, 0.0f);
                EXPECT_GE(row.above, 0.0f);
                switch (row.shape) {
                    case RangeShape::text: check(shown, k == 1); break;
                    case RangeShape::energy_limit:
                    case RangeShape::decay_energy:
                        EXPECT_EQ(shown.text, "");
                        EXPECT_EQ(shown.lo, 0.0f);  // "0.-", "0. - "
                        break;
                    case RangeShape::width_min:
                        EXPECT_EQ(shown.text, "");
                        EXPECT_EQ(shown.hi, 2.0f);  // "-2.0 A"
                        break;
                    case RangeShape::slit_distance: EXPECT_EQ(shown.text, ""); break;
                }
            }
            if (varies) {
                EXPECT_EQ(row.follows, 1) << "process " << process << ", field " << k;
            }
        }
    }
    check(anharmonic_resolution_range, true);
}

}  // namespace
}  // namespace ondulor
