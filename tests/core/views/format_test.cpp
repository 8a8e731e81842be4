/*
 * Checks the text that format_fixed, format_exp and format_int write into a caller's buffer, and
 * the character count they return. The first tests compare against tables of literal texts for
 * field width, rounding and exponent form; the next ones use a buffer that is too short and a
 * locale with a decimal comma. Finally, library_fixed and library_exp build the same layout from
 * std::to_chars, and the numbers from awkward_values go through both routes with 0 to 9 decimals.
 * The tests share nothing but the process-wide C locale, which one of them changes and sets back.
 */
#include "views/format.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace ondulor {
namespace {

// W counts the characters before the point, a sign included, and D those after it, so the field is
// W + D + 1 wide. W = 3 and D = 2 make 6 characters: -2.5 becomes one blank and "-2.50".
struct FixedCase {
    double value;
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
        // The zeroed buffer ends the string_view by itself, so these tables do not prove that a
        // NUL was written; the short-buffer test does, by filling its buffer with '#' first.
        std::array<char, 32> text{};
        const int n = format_fixed(c.value, c.W, c.D, text);
        EXPECT_EQ(std::string_view(text.data()), c.expected) << c.value << " W=" << c.W << " D=" << c.D;
        EXPECT_EQ(n, static_cast<int>(c.expected.size())) << c.value;
    }
}

// Adding a half and truncating would fail here: 0.125 is 12.5 hundredths and must go down to the
// even 12, while 0.375 is 37.5 and goes up to the even 38.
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

// N is the width of the whole text, unlike W above: sign, point and exponent all count. 150.0 with
// M = 2 takes 9 characters, so N = 12 puts three blanks in front. M is the number of decimals.
struct ExpCase {
    double value;
    int N, M;
    std::string_view expected;
};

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

// N is a minimum width, so 123 in a field of 2 keeps its three digits and 0 in a field of 0 still
// gives "0". The magnitude of -32768 does not fit in an int16_t, so a formatter that negates in
// that type would fail.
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

// The count returned is what was written, not what the full text needs. "1.50e+002" has 9
// characters, but 5 places hold 4 of them and the NUL. In the fixed case the leading blanks of the
// 12-character field use up the room before any digit.
TEST(Formatters, ShortBufferGetsWhatFitsAndItsNul) {
    std::array<char, 5> text;
    text.fill('#');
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
    // setlocale returns null for a name the system does not know and leaves the locale unchanged,
    // so the first spelling that works is taken and stays in force for the calls below.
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
    // The locale belongs to the whole process; without this reset the tests that run later would
    // inherit the decimal comma.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(std::string_view(fixed.data()), "  2.50") << found;
    EXPECT_EQ(std::string_view(exp.data()), "1.50e+002") << found;
}

// The formatters make their digits themselves (the browser build's library
// has no floating-point to_chars); here, where the library has it, every
// result must equal the text that the library's exact conversion gives.
std::string library_fixed(double value, int W, int D) {
    // The longest text asked for is the lowest double with 9 decimals: a sign, 309 digits, the
    // point and 9 decimals, 320 characters in all.
    std::array<char, 400> raw{};
    auto [end, error] = std::to_chars(raw.data(), raw.data() + raw.size() - 1, value, std::chars_format::fixed, D);
    if (error != std::errc{}) return "?";
    // to_chars writes no point at precision 0, so it is added here; the end pointer passed above
    // is one short to keep room for it. Infinities and NaNs are words and get none.
    if (D == 0 && std::isfinite(value)) *end++ = '.';
    std::string body(raw.data(), end);
    const std::size_t width = static_cast<std::size_t>(W + D + 1);
    return body.size() < width ? std::string(width - body.size(), ' ') + body : body;
}

std::string library_exp(double value, int N, int M) {
    std::array<char, 64> raw{};
    const auto [end, error] = std::to_chars(raw.data(), raw.data() + raw.size(), value,
                                            std::chars_format::scientific, M);
    if (error != std::errc{}) return "?";
    std::string body(raw.data(), end);
    // Infinities and NaNs have no 'e' and skip this block; they are only padded to the width.
    if (const auto e = body.find('e'); e != std::string::npos) {
        if (M == 0) body.insert(e, ".");
        // The position is searched again because the inserted point has moved the 'e'. Adding 2
        // steps over the 'e' and the sign, and zeros go in there until three digits stand: "2e+02"
        // becomes "2.e+02" and then "2.e+002".
        const std::size_t digits_at = body.find('e') + 2;
        while (body.size() - digits_at < 3) body.insert(digits_at, "0");
    }
    const std::size_t width = static_cast<std::size_t>(N);
    return body.size() < width ? std::string(width - body.size(), ' ') + body : body;
}

std::vector<double> awkward_values() {
    std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, 2.675, 0.145, 9.995, 9.996,
                                  999.996, 99.5, 0.05, 0.005, 0.0005, 5e-10, 4.9999999e-10, 1e23, 9.5e22,
                                  1.7326994060244618e-7, 3.7860000133514404, 0.02500000037252903,
                                  std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::lowest(),
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()};
    // Exact halves at every place the decimals reach: k/2^n for small k and n.
    for (int n = 1; n <= 12; ++n)
        for (int k = 1; k < 64; k += 2) values.push_back(std::ldexp(static_cast<double>(k), -n));
    // Values near a carry of every length: 9.99…95 and its neighbours.
    for (double nines = 9.5; nines < 1e10; nines = nines * 10 + 9.5)
        for (double scale : {1e-12, 1e-3, 1.0, 1e3})
            for (double v : {nines * scale, std::nextafter(nines * scale, 0.0), std::nextafter(nines * scale, 1e300)})
                values.push_back(v);
    // Every binary exponent, with pseudo-random mantissas (a fixed sequence).
    std::uint64_t seed = 0x9E3779B97F4A7C15u;
    // 8000 rounds pass through the 2047 exponents at least three times each. The unsigned
    // arithmetic wraps modulo 2^64 by definition, so every run tests the same numbers.
    for (int i = 0; i < 8000; ++i) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        // The shift frees the sign bit and the mask clears the 11 exponent bits, which leaves 52
        // random mantissa bits to be combined with the chosen exponent and sign.
        const std::uint64_t bits = (seed >> 1) & ~(std::uint64_t{0x7FF} << 52);
        // Stops at 2046, because 2047 encodes infinity and NaN; 0 gives the subnormal numbers.
        const std::uint64_t exponent = static_cast<std::uint64_t>(i % 2047);
        const double v = std::bit_cast<double>(bits | (exponent << 52) | ((seed & 1) << 63));
        values.push_back(v);
        // Ordinary magnitudes of the read-outs more often.
        values.push_back(std::ldexp(static_cast<double>(seed >> 11), static_cast<int>(i % 160) - 120 - 53));
    }
    return values;
}

TEST(Formatters, EqualTheLibrarysExactConversion_everyPrecision) {
    std::size_t wrong = 0;
    for (const double value : awkward_values()) {
        for (int decimals = 0; decimals <= 9; ++decimals) {
            std::array<char, 400> fixed{};
            std::array<char, 64> exp{};
            format_fixed(value, 3, decimals, fixed);
            format_exp(value, 9, decimals, exp);
            const std::string want_fixed = library_fixed(value, 3, decimals);
            const std::string want_exp = library_exp(value, 9, decimals);
            // Comparing text rather than numbers also covers NaN, which never equals itself, and
            // the sign of -0.0.
            if (std::string_view(fixed.data()) != want_fixed || std::string_view(exp.data()) != want_exp) {
                // Only the first ten mismatches are printed, but all are counted. The value is
                // shown in hexadecimal so that its exact bits can be copied into a case.
                if (++wrong <= 10)
                    ADD_FAILURE() << std::hexfloat << value << " with " << decimals << " decimals: fixed \""
                                  << fixed.data() << "\" (library \"" << want_fixed << "\"), exp \"" << exp.data()
                                  << "\" (library \"" << want_exp << "\")";
            }
        }
    }
    EXPECT_EQ(wrong, 0u);
}

}  // namespace
}  // namespace ondulor
