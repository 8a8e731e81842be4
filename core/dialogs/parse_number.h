#pragma once
// The numbers a student types into a dialog field: the check of a committed
// text against the number grammar, and its conversion into a single real.
#include <array>
#include <cstdint>
#include <string_view>

namespace ondulor {

// A field holds at most 12 typed characters.
inline constexpr std::int16_t field_text_capacity = 12;
using FieldText = std::array<char, field_text_capacity>;

// An optional sign, digits with an optional point ("12." and ".5" but not a
// bare "."), then an optional "E" with an optional sign and one to three
// digits. A fourth exponent digit is refused at once as a wrong order of
// magnitude, whatever follows it.
enum class NumberSyntax { accepted, wrong_input, wrong_order };
NumberSyntax check_number_syntax(std::string_view text);

// The value of the first edit_len characters of edit_text, stored in value;
// with edit_len 0 value is left as it is. Meant for texts that passed
// check_number_syntax; any other text still gives some real without harm.
// Every step is rounded to single precision and the exponent is limited to
// 36, so "1E99" gives 1E36 and a long mantissa with a large exponent may
// become infinite (which no range accepts).
void parse_number(std::int16_t edit_len, float& value, const FieldText& edit_text);

}  // namespace ondulor
