#include "views/format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace ondulor {

namespace {

// The decimals are one digit and the width at most two in these forms.
constexpr int max_decimals = 9;
constexpr int max_width = 99;
constexpr int exponent_digits = 3;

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

// The exact decimal value of a double. Every finite double is m·2^e with an
// integer m below 2^53, so it has a finite decimal expansion: m·2^e digits
// for e ≥ 0, and m·5^−e digits shifted e places for e < 0 (2^−k = 5^k/10^k).
// Rounding those digits gives the correctly rounded text of any precision,
// by plain integer arithmetic that no C library or locale takes part in; the
// same text on every platform, which the library's own conversion does not
// offer everywhere.
struct ExactDecimal {
    // m·5^1074 has 767 digits; the largest double 309.
    static constexpr std::size_t capacity = 800;
    std::array<char, capacity> digits{};  // '0' … '9', most significant first, no leading zeros
    int count = 0;                        // 0 for zero
    int exponent = 0;                     // power of ten of digits[0]
};

// A big unsigned integer in base 10^9, least significant limb first.
class Decimal9 {
public:
    explicit Decimal9(std::uint64_t value) {
        while (value > 0) {
            limbs_[size_++] = static_cast<std::uint32_t>(value % base);
            value /= base;
        }
    }
    // Multiplies by f < 2^32; limbs below 10^9 keep every product below 2^62.
    void multiply(std::uint32_t f) {
        std::uint64_t carry = 0;
        for (int i = 0; i < size_; ++i) {
            const std::uint64_t p = static_cast<std::uint64_t>(limbs_[static_cast<std::size_t>(i)]) * f + carry;
            limbs_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(p % base);
            carry = p / base;
        }
        while (carry > 0) {
            limbs_[static_cast<std::size_t>(size_++)] = static_cast<std::uint32_t>(carry % base);
            carry /= base;
        }
    }
    // Writes the decimal digits, most significant first; returns their count.
    int write(std::span<char> out) const {
        int n = 0;
        for (int i = size_ - 1; i >= 0; --i) {
            std::uint32_t limb = limbs_[static_cast<std::size_t>(i)];
            std::array<char, 9> nine{};
            for (int k = 8; k >= 0; --k) {
                nine[static_cast<std::size_t>(k)] = static_cast<char>('0' + limb % 10);
                limb /= 10;
            }
            std::size_t first = 0;
            if (i == size_ - 1)
                while (first < 8 && nine[first] == '0') ++first;
            for (std::size_t k = first; k < 9; ++k) out[static_cast<std::size_t>(n++)] = nine[k];
        }
        return n;
    }

private:
    static constexpr std::uint64_t base = 1'000'000'000;
    // 800 digits at 9 per limb.
    std::array<std::uint32_t, 90> limbs_{};
    int size_ = 0;
};

// |value| as exact decimal digits; value must be finite.
ExactDecimal exact_decimal(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int power_of_two = 0;
    if (biased == 0) {
        power_of_two = -1074;  // subnormal
    } else {
        mantissa |= std::uint64_t{1} << 52;
        power_of_two = biased - 1075;
    }
    ExactDecimal exact;
    if (mantissa == 0) return exact;
    Decimal9 big(mantissa);
    int shift = 0;
    if (power_of_two >= 0) {
        for (int left = power_of_two; left > 0; left -= 29) big.multiply(std::uint32_t{1} << std::min(left, 29));
    } else {
        constexpr std::uint32_t five_13 = 1'220'703'125;  // 5^13, the largest power of five below 2^32
        int left = -power_of_two;
        for (; left >= 13; left -= 13) big.multiply(five_13);
        for (; left > 0; --left) big.multiply(5);
        shift = power_of_two;
    }
    exact.count = big.write(exact.digits);
    exact.exponent = exact.count - 1 + shift;
    return exact;
}

// Rounds to the digits above 10^lowest, the exact half to the even digit.
// The result may gain a leading digit (9.99… → 10.0) or become zero.
void round_at(ExactDecimal& d, int lowest) {
    if (d.count == 0) return;
    const int keep = d.exponent - lowest + 1;  // digits that stay
    if (keep >= d.count) return;
    bool up = false;
    if (keep >= 0) {
        const char first_dropped = d.digits[static_cast<std::size_t>(keep)];
        bool rest_nonzero = false;
        for (int i = keep + 1; i < d.count && !rest_nonzero; ++i) rest_nonzero = d.digits[static_cast<std::size_t>(i)] != '0';
        const bool kept_odd = keep > 0 && (d.digits[static_cast<std::size_t>(keep - 1)] - '0') % 2 == 1;
        up = first_dropped > '5' || (first_dropped == '5' && (rest_nonzero || kept_odd));
    }
    if (keep <= 0) {
        // Nothing stays: below half a unit of 10^lowest gives zero, above it one unit.
        d.count = 0;
        if (up) {
            d.digits[0] = '1';
            d.count = 1;
            d.exponent = lowest;
        }
        return;
    }
    d.count = keep;
    if (!up) return;
    int i = keep - 1;
    for (; i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9'; --i) d.digits[static_cast<std::size_t>(i)] = '0';
    if (i >= 0) {
        ++d.digits[static_cast<std::size_t>(i)];
    } else {
        // All nines: 1 followed by the zeros; the last zero drops off.
        std::memmove(d.digits.data() + 1, d.digits.data(), static_cast<std::size_t>(keep - 1));
        d.digits[0] = '1';
        ++d.exponent;
    }
}

char digit_at(const ExactDecimal& d, int power) {
    const int i = d.exponent - power;
    return i >= 0 && i < d.count ? d.digits[static_cast<std::size_t>(i)] : '0';
}

// Text of a value that is not finite: inf or nan, with its sign.
std::string_view non_finite(double value) {
    const bool negative = std::signbit(value);
    if (std::isinf(value)) return negative ? "-inf" : "inf";
    return negative ? "-nan" : "nan";
}

}  // namespace

int format_fixed(double value, int W, int D, std::span<char> text) {
    const int decimals = std::clamp(D, 0, max_decimals);
    if (!std::isfinite(value)) return write_field(non_finite(value), W + decimals + 1, text);
    ExactDecimal d = exact_decimal(value);
    round_at(d, -decimals);
    // A sign, up to 309 integer digits, the point, 9 decimals.
    std::array<char, 330> body{};
    std::size_t n = 0;
    if (std::signbit(value)) body[n++] = '-';
    const int top = d.count > 0 ? std::max(d.exponent, 0) : 0;
    for (int power = top; power >= 0; --power) body[n++] = digit_at(d, power);
    // The field always carries its point, so that the integer part of a label
    // ends at the same character whatever the number of decimals.
    body[n++] = '.';
    for (int power = -1; power >= -decimals; --power) body[n++] = digit_at(d, power);
    return write_field(std::string_view(body.data(), n), W + decimals + 1, text);
}

int format_exp(double value, int N, int M, std::span<char> text) {
    const int decimals = std::clamp(M, 0, max_decimals);
    if (!std::isfinite(value)) return write_field(non_finite(value), N, text);
    ExactDecimal d = exact_decimal(value);
    if (d.count > 0) round_at(d, d.exponent - decimals);
    const int power = d.count > 0 ? d.exponent : 0;
    // A sign, a digit, the point, 9 decimals, e, the exponent's sign and three digits.
    std::array<char, 24> form{};
    std::size_t n = 0;
    if (std::signbit(value)) form[n++] = '-';
    form[n++] = digit_at(d, power);
    form[n++] = '.';
    for (int k = 1; k <= decimals; ++k) form[n++] = digit_at(d, power - k);
    form[n++] = 'e';
    form[n++] = power < 0 ? '-' : '+';
    const int magnitude = power < 0 ? -power : power;
    form[n++] = static_cast<char>('0' + magnitude / 100);
    form[n++] = static_cast<char>('0' + magnitude / 10 % 10);
    form[n++] = static_cast<char>('0' + magnitude % 10);
    static_assert(exponent_digits == 3, "the exponent is written as three digits");
    return write_field(std::string_view(form.data(), n), N, text);
}

int format_int(std::int16_t value, int N, std::span<char> text) {
    std::array<char, 8> raw{};
    const auto [end, error] = std::to_chars(raw.data(), raw.data() + raw.size(), value);
    if (error != std::errc{}) return write_field({}, 0, text);
    return write_field(std::string_view(raw.data(), static_cast<std::size_t>(end - raw.data())), N, text);
}

}  // namespace ondulor
