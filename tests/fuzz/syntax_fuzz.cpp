// Arbitrary bytes through the number grammar and the number parser. Neither
// may crash or hit undefined behaviour on any text, and a text the grammar
// accepts must give a real that is not NaN: an infinite value is refused by
// every range test, but NaN compares false with everything and could pass a
// range test written the other way round.
//
// For accepted texts the value is also checked against the decimal value of
// the text (exponent limited to 36 as the parser does), within the error of
// the single-precision scan.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "dialogs/parse_number.h"

namespace {

using ondulor::FieldText;
using ondulor::NumberSyntax;

// Each step of the scan rounds to single precision and a scanned exponent may
// be off by a few millionths; see the parser's tests.
constexpr double scan_relative_tolerance = 1e-5;
// Outside these magnitudes the product leaves the normal single range, where
// the relative error is no longer bounded.
constexpr double smallest_checked = 1e-30;
constexpr double largest_checked = 1e38;
// Beyond this the single product must have overflowed.
constexpr double surely_infinite = 4e38;

[[noreturn]] void fail(std::string_view text, const char* what, float value, double decimal) {
    std::fprintf(stderr, "\"%.*s\": %s (value %.9g, decimal %.9g)\n", static_cast<int>(text.size()), text.data(),
                 what, static_cast<double>(value), decimal);
    std::abort();
}

// The decimal value of an accepted text (at most 12 characters) with its
// exponent limited to ±36.
double decimal_value(std::string_view text) {
    char buffer[ondulor::field_text_capacity + 1] = {};
    const std::size_t mark = std::min(text.find('E'), text.size());
    std::memcpy(buffer, text.data(), mark);
    // strtod reads "." and "-." as nothing, which is the parser's zero.
    double value = std::strtod(buffer, nullptr);
    if (mark < text.size()) {
        std::memset(buffer, 0, sizeof buffer);
        std::memcpy(buffer, text.data() + mark + 1, text.size() - mark - 1);
        long exponent = std::strtol(buffer, nullptr, 10);
        if (exponent > 36) exponent = 36;
        if (exponent < -36) exponent = -36;
        value *= std::pow(10.0, static_cast<double>(exponent));
    }
    return value;
}

void check_accepted(std::string_view text, float value) {
    if (std::isnan(value)) fail(text, "accepted text gives NaN", value, 0.0);
    const double decimal = decimal_value(text);
    // A typed −0 is stored as 0, so that it never shows as "-0.00e+00".
    if (value != 0.0f && std::signbit(value) != (text.front() == '-')) fail(text, "wrong sign", value, decimal);
    const double magnitude = std::fabs(decimal);
    if (magnitude == 0.0) {
        if (value != 0.0f || std::signbit(value)) fail(text, "zero text gives a value other than +0", value, decimal);
    } else if (magnitude >= smallest_checked && magnitude <= largest_checked) {
        if (!std::isfinite(value) ||
            std::fabs(static_cast<double>(value) - decimal) > scan_relative_tolerance * magnitude)
            fail(text, "value far from the decimal value", value, decimal);
    } else if (magnitude >= surely_infinite) {
        if (!std::isinf(value)) fail(text, "overflow not infinite", value, decimal);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The grammar must cope with a text of any length and any bytes.
    const NumberSyntax whole = ondulor::check_number_syntax(bytes);
    if (whole == NumberSyntax::wrong_order && bytes.find('E') == std::string_view::npos)
        fail(bytes, "WRONG ORDER without an exponent", 0.0f, 0.0);

    // The editor commits at most 12 characters; the parser sees only those.
    const std::size_t len = std::min<std::size_t>(size, ondulor::field_text_capacity);
    FieldText field{};
    std::memcpy(field.data(), data, len);
    const std::string_view committed(field.data(), len);
    float value = 0.0f;
    ondulor::parse_number(static_cast<std::int16_t>(len), value, field);
    if (len > 0 && ondulor::check_number_syntax(committed) == NumberSyntax::accepted) check_accepted(committed, value);
    return 0;
}
