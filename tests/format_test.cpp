/*
 * Checks the number formatters character by character: fixed-point, exponent and integer text,
 * right-justified in a field that is a minimum width. The first tests walk tables of cases,
 * comparing the text up to its NUL and mostly the returned length too; the later ones try short
 * buffers and a locale with a decimal comma. The tests share no state but the process locale,
 * which the last one changes and sets back to "C".
 */
#include "views/format.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <string>
#include <string_view>

namespace ondulor {
namespace {

struct FixedCase {
    double value;
    // W counts the characters before the point, sign included, so the field is W + 1 + D wide: 3
    // and 2 give the six of " -2.50".
    int W, D;
    std::string_view expected;
};

TEST(FormatFixed, FieldOfWIntegerCharactersAPointAndDDecimals) {
    const FixedCase cases[] = {
        {2.5, 3, 2, "  2.50"},
        {1.5, 8, 3, "       1.500"},  // N = 12: a two-digit field width
        {-2.5, 3, 2, " -2.50"},
        {0.0, 3, 2, "  0.00"},
        {123.456, 3, 2, "123.46"},
        {5.0, 3, 0, "  5."},         // the point stays without decimals
        {999.996, 3, 2, "1000.00"},  // rounding carries: the field grows
        {1234.5, 2, 1, "1234.5"},    // too wide: takes what it needs
        {0.1f, 3, 2, "  0.10"},      // a float's binary value, 0.100000001…
    };
    for (const FixedCase& c : cases) {
        std::array<char, 32> text{};
        const int n = format_fixed(c.value, c.W, c.D, text);
        EXPECT_EQ(std::string_view(text.data()), c.expected) << c.value << " W=" << c.W << " D=" << c.D;
        // The length leaves out the NUL and follows the text, not the field: 1234.5 with W = 2, D
        // = 1 has a field of 4 but returns 6.
        EXPECT_EQ(n, static_cast<int>(c.expected.size())) << c.value;
    }
}

// Adding a half and truncating would fail here: 0.125 is 12.5 hundredths and must give 0.12, not
// 0.13.
TEST(FormatFixed, RoundsTheExactBinaryValue_halvesToEven) {
    // 0.125 and 0.375 are exact halves in binary; 2.675 and 0.145 lie below theirs.
    const FixedCase cases[] = {
        {0.125, 3, 2, "  0.12"}, {0.375, 3, 2, "  0.38"}, {2.675, 3, 2, "  2.67"},
        {2.5, 3, 0, "  2."},     {3.5, 3, 0, "  4."},     {-0.125, 3, 2, " -0.12"},
    };
    for (const FixedCase& c : cases) {
        std::array<char, 32> text{};
        format_fixed(c.value, c.W, c.D, text);
        EXPECT_EQ(std::string_view(text.data()), c.expected) << c.value;
    }
}

struct ExpCase {
    double value;
    int N, M;
    std::string_view expected;
};

// A non-negative value with a three-digit exponent needs M + 7 characters, so N = 9 fits M = 2
// exactly and a minus sign makes ten.
TEST(FormatExp, SignAndThreeExponentDigitsAlways) {
    const ExpCase cases[] = {
        {150.0, 9, 2, "1.50e+002"},
        {-150.0, 9, 2, "-1.50e+002"},  // one character more than the field
        {-150.0, 10, 2, "-1.50e+002"},
        {36.0, 9, 2, "3.60e+001"},
        {370.0, 9, 2, "3.70e+002"},
        {0.0, 9, 2, "0.00e+000"},
        {1.0, 9, 2, "1.00e+000"},
        {1.5e-5, 9, 2, "1.50e-005"},
        {1e100, 9, 2, "1.00e+100"},
        {2.5e-300, 9, 2, "2.50e-300"},
        {9.996, 9, 2, "1.00e+001"},  // rounding moves the exponent
        {9.995, 9, 2, "9.99e+000"},  // 9.99499999… in binary
        {150.0, 12, 2, "   1.50e+002"},
        {123456.0, 11, 4, "1.2346e+005"},
        {250.0, 7, 0, "2.e+002"},  // without decimals the point stays; 2.5 is a half, to even
    };
    for (const ExpCase& c : cases) {
        std::array<char, 32> text{};
        const int n = format_exp(c.value, c.N, c.M, text);
        EXPECT_EQ(std::string_view(text.data()), c.expected) << c.value << " N=" << c.N << " M=" << c.M;
        EXPECT_EQ(n, static_cast<int>(c.expected.size())) << c.value;
    }
}

// -32768 has no positive counterpart in 16 bits, so its sign cannot be dropped without widening
// first.
TEST(FormatInt, RightJustified) {
    const struct {
        std::int16_t value;
        int N;
        std::string_view expected;
    } cases[] = {
        {5, 1, "5"}, {42, 5, "   42"}, {-7, 3, " -7"}, {-32768, 6, "-32768"}, {123, 2, "123"}, {0, 0, "0"},
    };
    for (const auto& c : cases) {
        std::array<char, 16> text{};
        const int n = format_int(c.value, c.N, text);
        EXPECT_EQ(std::string_view(text.data()), c.expected) << c.value;
        EXPECT_EQ(n, static_cast<int>(c.expected.size()));
    }
}

TEST(Formatters, ShortBufferGetsWhatFitsAndItsNul) {
    std::array<char, 5> text;
    // The filler makes a missing NUL show, which a zeroed buffer would hide.
    text.fill('#');
    // Five bytes hold four characters and the NUL; the result counts those written, not the nine
    // wanted.
    EXPECT_EQ(format_exp(150.0, 9, 2, text), 4);
    EXPECT_EQ(std::string_view(text.data()), "1.50");
    text.fill('#');
    EXPECT_EQ(format_fixed(2.5, 8, 3, text), 4);
    EXPECT_EQ(std::string_view(text.data()), "    ");
    EXPECT_EQ(format_int(12, 3, std::span<char>{}), 0);  // no room even for the NUL
}

TEST(Formatters, ReadOutTextFitsItsTwentyCharacters) {
    std::array<char, 20> readout{};
    readout.fill('#');
    format_exp(-1.23456e-7, 9, 2, readout);
    EXPECT_EQ(std::string_view(readout.data()), "-1.23e-007");
}

TEST(Formatters, NoLocaleChangesThePoint) {
    const char* found = nullptr;
    // setlocale returns null and changes nothing for an unknown name, so the first hit stays in
    // force.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE"})
        if (std::setlocale(LC_ALL, name)) {
            found = name;
            break;
        }
    if (!found) GTEST_SKIP() << "no locale with a decimal comma is installed";
    std::array<char, 32> fixed{};
    std::array<char, 32> exp{};
    format_fixed(2.5, 3, 2, fixed);
    format_exp(150.0, 9, 2, exp);
    // Reset before the checks, since the locale is process-wide and would carry over into later
    // tests.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(std::string_view(fixed.data()), "  2.50") << found;
    EXPECT_EQ(std::string_view(exp.data()), "1.50e+002") << found;
}

}  // namespace
}  // namespace ondulor
