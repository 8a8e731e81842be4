#include "dialogs/parse_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace ondulor {
namespace {

FieldText field(std::string_view text) {
    FieldText t{};
    std::memcpy(t.data(), text.data(), std::min(text.size(), t.size()));
    return t;
}

float parsed(std::string_view text) {
    float value = std::numeric_limits<float>::quiet_NaN();
    parse_number(static_cast<std::int16_t>(text.size()), value, field(text));
    return value;
}

const char* name(NumberSyntax s) {
    switch (s) {
        case NumberSyntax::accepted: return "accepted";
        case NumberSyntax::wrong_input: return "WRONG INPUT";
        case NumberSyntax::wrong_order: return "WRONG ORDER";
    }
    return "?";
}

TEST(NumberSyntax, VerdictsOfTypicalTexts) {
    struct Case {
        const char* text;
        NumberSyntax verdict;
    };
    using enum NumberSyntax;
    const Case cases[] = {
        {"1E5", accepted},      {"1.E5", accepted},     {".5", accepted},        {"-.5", accepted},
        {"12.", accepted},      {"+3", accepted},       {"0.05", accepted},      {"1E-3", accepted},
        {".E5", accepted},      {"1E99", accepted},     {"1E-99", accepted},     {"0", accepted},
        {"05", accepted},       {"-0", accepted},       {"70", accepted},        {"100", accepted},
        {"1E+123", accepted},   {"-.E5", accepted},     {"3.", accepted},        {"123456789012", accepted},
        {".", wrong_input},     {"+", wrong_input},     {"-", wrong_input},      {"+.", wrong_input},
        {"E5", wrong_input},    {"5E", wrong_input},    {"5E+", wrong_input},    {"1-2", wrong_input},
        {"+-1", wrong_input},   {"1..2", wrong_input},  {"", wrong_input},       {"1.5.", wrong_input},
        {"1E5.", wrong_input},  {"1E5E", wrong_input},  {"1E+-5", wrong_input},  {"1E2-", wrong_input},
        {".+", wrong_input},    {"1E.", wrong_input},   {"1E123.", wrong_input},
        {"1E1234", wrong_order}, {"1E-1234", wrong_order}, {"1E12345", wrong_order},
        // The fourth digit decides at once: what follows it is never read.
        {"1E1234.", wrong_order}, {"1E1234E", wrong_order},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(name(check_number_syntax(c.text)), name(c.verdict)) << '"' << c.text << '"';
}

TEST(NumberSyntax, OnlyTheUpperCaseExponentMarkCounts) {
    // The editor stores a typed "e" as "E"; the grammar itself knows only "E".
    EXPECT_EQ(check_number_syntax("1e5"), NumberSyntax::wrong_input);
}

TEST(ParseNumber, ValuesOfTypedTexts) {
    struct Case {
        const char* text;
        float value;
    };
    // Exact where the single-precision scan lands exactly on the literal.
    const Case cases[] = {
        {"1E5", 1e5f},   {"1.E5", 1e5f},   {".5", 0.5f},       {"-.5", -0.5f},    {"+3", 3.0f},
        {".E5", 0.0f},   {"1E99", 1e36f},  {"1E-99", 1e-36f},  {"0", 0.0f},       {"05", 5.0f},
        {"70", 70.0f},   {"100", 100.0f},  {"1E36", 1e36f},    {"1E-36", 1e-36f}, {"1E+005", 1e5f},
        {"0.05", 0.05f}, {"1E-3", 1e-3f},  {"-120", -120.0f},  {"2E2", 200.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(parsed(c.text), c.value) << '"' << c.text << '"';
}

TEST(ParseNumber, MinusZeroIsAZero) {
    for (const char* text : {"-0", "-0.0", "-.0E5", "-0E-3"}) {
        const float v = parsed(text);
        EXPECT_EQ(v, 0.0f) << text;
        EXPECT_FALSE(std::isnan(v)) << text;
        EXPECT_FALSE(std::signbit(v)) << text << " is stored as +0";
    }
}

TEST(ParseNumber, EmptyTextLeavesTheValue) {
    float value = 42.5f;
    parse_number(0, value, field("17"));
    EXPECT_EQ(value, 42.5f);
}

TEST(ParseNumber, ReadsOnlyTheFirstEditLenCharacters) {
    float value = 0.0f;
    parse_number(2, value, field("70345"));
    EXPECT_EQ(value, 70.0f);
}

// The digit-by-digit scan rounds every step to single precision, so most
// values are a few single-precision steps from the decimal they were typed as,
// and a scanned exponent such as 24 can come out as 24.000002, which moves the
// power of ten by a few parts in a million.
constexpr double scan_relative_tolerance = 1e-5;

TEST(ParseNumber, AgreesWithTheDecimalValueWithinTheScanError) {
    const char* texts[] = {"12.",           "0.025",        "3.786",      "123456789012", "999999999999",
                           "0.000000001",   "-0000000005",  "12345.67891", "7.5E-3",      "1E-24",
                           "-4.5E+12",      "2.5E-017",     "+.125E3",    "6.02E23",      "1.6E-19"};
    for (const char* text : texts) {
        const double decimal = std::strtod(text, nullptr);
        EXPECT_NEAR(parsed(text), decimal, scan_relative_tolerance * std::fabs(decimal)) << '"' << text << '"';
    }
}

TEST(ParseNumber, RoundsEachStepToSinglePrecision) {
    // 1.2f × 100 rounds up to 120.00001 before the division by 10, so "12."
    // is one step above 12 — the dialogs' tolerances allow for such values.
    EXPECT_EQ(parsed("12."), std::nextafter(12.0f, 13.0f));
    EXPECT_EQ(parsed("12"), std::nextafter(12.0f, 13.0f));
}

TEST(ParseNumber, ExponentIsLimitedTo36InMagnitude) {
    EXPECT_EQ(parsed("1E037"), 1e36f);  // one leading exponent zero is skipped
    EXPECT_EQ(parsed("1E-999"), 1e-36f);
    EXPECT_EQ(parsed("5E999"), 5e36f);
}

TEST(ParseNumber, LargeMantissaWithLargeExponentIsInfiniteNotNan) {
    // No range can hold an infinite value, so the dialog refuses it; a NaN
    // would slip through every comparison.
    EXPECT_EQ(parsed("1000E36"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(parsed("-999999E99"), -std::numeric_limits<float>::infinity());
    EXPECT_FALSE(std::isnan(parsed(".E99")));
}

}  // namespace
}  // namespace ondulor
