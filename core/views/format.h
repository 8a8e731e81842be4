#pragma once
// Numbers as text: the fixed-point labels of the axes, the exponent form of
// every read-out value and dialog field, and plain integers.
//
// All three write a right-justified field into `text`, end it with a NUL and
// return the number of characters before the NUL. A value that needs more
// characters than the field has takes them (the field is a minimum width);
// a buffer too small for the text gets as much as fits. The text is the same
// on every platform and under every locale: the point is always '.'.
//
// Rounding: the exact binary value of the argument is rounded to the nearest
// text with the given decimals; an exact half goes to the even digit (0.125
// with two decimals is 0.12, 0.375 is 0.38). Exact halves are rare: a value
// such as 2.675 lies just below its half in binary and gives 2.67.
//
// The decimals lie in 0 … 9 and the field widths in 0 … 99; other values are
// taken as the nearest of these.
#include <cstdint>
#include <span>

namespace ondulor {

// W integer characters (leading blanks, a minus sign counts as one), a point
// and D decimals: N = W + D + 1 characters. The point is written even when
// D is 0, so the integer part always ends at character W.
// format_fixed(2.5, 3, 2) is "  2.50".
int format_fixed(double value, int W, int D, std::span<char> text);

// One digit, a point, M decimals, the letter e, the exponent's sign and
// three exponent digits, right-justified in N characters.
// format_exp(150, 9, 2) is "1.50e+002"; a negative value takes one more.
int format_exp(double value, int N, int M, std::span<char> text);

// The decimal integer right-justified in N characters.
int format_int(std::int16_t value, int N, std::span<char> text);

}  // namespace ondulor
