#include "views/format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace ondulor {

namespace {

// The decimals are one digit and the width at most two in these forms.
constexpr int max_decimals = 9;
constexpr int max_width = 99;
constexpr int exponent_digits = 3;

// The longest text of a double: 309 integer digits, a sign, a point and 9
// decimals in fixed form; the exponent form is far shorter.
using Scratch = std::array<char, 400>;

// Right-justifies body in a field of `width` characters; the text ends with a
// NUL and holds what fits.
int write_field(std::string_view body, int width, std::span<char> text) {
    if (text.empty()) return 0;
    const std::size_t room = text.size() - 1;
    const std::size_t field = static_cast<std::size_t>(std::clamp(width, 0, max_width));
    const std::size_t pad = body.size() < field ? field - body.size() : 0;
    std::size_t n = 0;
    for (; n < pad && n < room; ++n) text[n] = ' ';
    for (std::size_t i = 0; i < body.size() && n < room; ++i) text[n++] = body[i];
    text[n] = '\0';
    return static_cast<int>(n);
}

}  // namespace

int format_fixed(double value, int W, int D, std::span<char> text) {
    const int decimals = std::clamp(D, 0, max_decimals);
    Scratch scratch{};
    // to_chars is exact and locale-free: the correctly rounded text with
    // exactly `decimals` decimals, halves to even.
    auto [end, error] = std::to_chars(scratch.data(), scratch.data() + scratch.size() - 1, value,
                                      std::chars_format::fixed, decimals);
    if (error != std::errc{}) return write_field({}, 0, text);
    // The field always carries its point, so that the integer part of a label
    // ends at the same character whatever the number of decimals.
    if (decimals == 0 && std::isfinite(value)) *end++ = '.';
    const std::string_view body(scratch.data(), static_cast<std::size_t>(end - scratch.data()));
    return write_field(body, W + decimals + 1, text);
}

int format_exp(double value, int N, int M, std::span<char> text) {
    const int decimals = std::clamp(M, 0, max_decimals);
    std::array<char, 64> raw{};
    const auto [raw_end, error] = std::to_chars(raw.data(), raw.data() + raw.size(), value,
                                                std::chars_format::scientific, decimals);
    if (error != std::errc{}) return write_field({}, 0, text);
    const std::string_view digits(raw.data(), static_cast<std::size_t>(raw_end - raw.data()));
    const std::size_t e_at = digits.find('e');
    if (e_at == std::string_view::npos) return write_field(digits, N, text);  // nan, inf

    // to_chars writes at least two exponent digits and no point without
    // decimals; the form wants the point and always three digits.
    std::array<char, 64> form{};
    std::size_t n = 0;
    for (const char c : digits.substr(0, e_at)) form[n++] = c;
    if (decimals == 0) form[n++] = '.';
    form[n++] = 'e';
    form[n++] = digits[e_at + 1];  // to_chars always writes the sign
    const std::string_view power = digits.substr(e_at + 2);
    for (std::size_t k = power.size(); k < exponent_digits; ++k) form[n++] = '0';
    for (const char c : power) form[n++] = c;
    return write_field(std::string_view(form.data(), n), N, text);
}

int format_int(std::int16_t value, int N, std::span<char> text) {
    std::array<char, 8> raw{};
    const auto [end, error] = std::to_chars(raw.data(), raw.data() + raw.size(), value);
    if (error != std::errc{}) return write_field({}, 0, text);
    return write_field(std::string_view(raw.data(), static_cast<std::size_t>(end - raw.data())), N, text);
}

}  // namespace ondulor
