#include "dialogs/parse_number.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace ondulor {

namespace {

enum class SyntaxState {
    start,
    after_sign,
    integer_digits,
    leading_point,
    point_after_digits,
    fraction_digits,
    exponent_mark,
    exponent_sign,
    exponent_digits,
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

NumberSyntax check_number_syntax(std::string_view text) {
    SyntaxState state = SyntaxState::start;
    int exponent_digits = 0;
    for (const char c : text) {
        switch (state) {
            case SyntaxState::start:
                if (c == '+' || c == '-') state = SyntaxState::after_sign;
                else if (is_digit(c)) state = SyntaxState::integer_digits;
                else if (c == '.') state = SyntaxState::leading_point;
                else return NumberSyntax::wrong_input;
                break;
            case SyntaxState::after_sign:
                if (is_digit(c)) state = SyntaxState::integer_digits;
                else if (c == '.') state = SyntaxState::leading_point;
                else return NumberSyntax::wrong_input;
                break;
            case SyntaxState::integer_digits:
                if (is_digit(c)) break;
                if (c == '.') state = SyntaxState::point_after_digits;
                else if (c == 'E') state = SyntaxState::exponent_mark;
                else return NumberSyntax::wrong_input;
                break;
            case SyntaxState::leading_point:
            case SyntaxState::point_after_digits:
            case SyntaxState::fraction_digits:
                if (is_digit(c)) state = SyntaxState::fraction_digits;
                else if (c == 'E') state = SyntaxState::exponent_mark;
                else return NumberSyntax::wrong_input;
                break;
            case SyntaxState::exponent_mark:
            case SyntaxState::exponent_sign:
                if (is_digit(c)) {
                    state = SyntaxState::exponent_digits;
                    exponent_digits = 1;
                } else if (state == SyntaxState::exponent_mark && (c == '+' || c == '-')) {
                    state = SyntaxState::exponent_sign;
                } else {
                    return NumberSyntax::wrong_input;
                }
                break;
            case SyntaxState::exponent_digits:
                if (!is_digit(c)) return NumberSyntax::wrong_input;
                // Refused as soon as it is read, so nothing after it can turn
                // the verdict into a plain input error.
                if (++exponent_digits == 4) return NumberSyntax::wrong_order;
                break;
        }
    }
    switch (state) {
        case SyntaxState::integer_digits:
        case SyntaxState::point_after_digits:
        case SyntaxState::fraction_digits:
        case SyntaxState::exponent_digits:
            return NumberSyntax::accepted;
        default:
            return NumberSyntax::wrong_input;
    }
}

void parse_number(std::int16_t edit_len, float& value, const FieldText& edit_text) {
    if (edit_len <= 0) return;
    assert(edit_len <= field_text_capacity);
    const int n = edit_len;
    // Characters are counted from 1, as the scan below is written.
    const auto at = [&](int p) { return edit_text[static_cast<std::size_t>(p - 1)]; };
    const auto digit = [&](int p) { return static_cast<float>(at(p) - '0'); };

    // Every accumulator is a float and every operation below rounds to single
    // precision on its own, so a typed value is exactly the single real that
    // this digit-by-digit scan gives, not the nearest one.
    float sign = 1.0f;
    int p = 1;
    if (at(1) == '+') {
        p = 2;
    } else if (at(1) == '-') {
        sign = -1.0f;
        p = 2;
    } else if (at(1) == '0') {
        p = 2;
    }

    // The integer digits are gathered as d1.d2d3… and shifted back into place
    // once their count is known.
    float mantissa = 0.0f;
    float scale = 1.0f;
    while (p <= n) {
        if (at(p) == '.' || at(p) == 'E') {
            ++p;
            break;
        }
        mantissa = mantissa + digit(p) / scale;
        scale = scale * 10.0f;
        ++p;
    }
    mantissa = mantissa * scale / 10.0f;

    // p ≥ 2 here: at least one character was skipped or scanned.
    bool has_exponent = at(p - 1) == 'E';
    if (!has_exponent) {
        scale = 10.0f;
        while (p <= n) {
            if (at(p) == 'E') {
                ++p;
                has_exponent = true;
                break;
            }
            mantissa = mantissa + digit(p) / scale;
            scale = scale * 10.0f;
            ++p;
        }
    }

    float exponent = 0.0f;
    if (has_exponent) {
        float exponent_sign = 1.0f;
        if (p <= n && at(p) == '+') ++p;
        if (p <= n && at(p) == '-') {
            exponent_sign = -1.0f;
            ++p;
        }
        if (p <= n && at(p) == '0') ++p;
        scale = 1.0f;
        while (p <= n) {
            exponent = exponent + digit(p) / scale;
            scale = scale * 10.0f;
            ++p;
        }
        exponent = exponent * scale / 10.0f;
        // 10^36 leaves room below the single-precision limit (about 3.4e38)
        // for a mantissa of up to a few hundred; a larger product becomes
        // infinite, which no range of a dialog accepts.
        exponent = std::min(exponent, 36.0f);
        exponent = exponent_sign * exponent;
    }

    value = sign * mantissa * std::pow(10.0f, exponent);
    // A typed −0 (or −0.0, −.0E5) is the number 0: kept negative it would be
    // written back as -0.00e+000, one character more than a read-out has.
    if (value == 0.0f) value = 0.0f;
}

}  // namespace ondulor
