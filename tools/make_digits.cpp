// make_digits: builds the digit glyph file "DIGn" from tools/digits.txt.
//
//   make_digits OUTPUT DIGITS_SOURCE
//
// The output is ten 8 × 8 stored image blocks of 36 bytes (image_block.h),
// digit 0 first: 360 bytes, nothing else.
//
// Source format (tools/digits.txt):
//   - Lines starting with "//" and blank lines are ignored.
//   - For each digit 0 … 9, in order: a line "digit N", then 8 rows of exactly
//     8 characters, top row first: '.' = colour 0, '#' = colour 15, a hex
//     digit 1 … 9, A … F (or a … f) = that colour.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image_block.h"
#include "source_text.h"

namespace {

using namespace ondulor::tools;

constexpr int glyph_size = 8;
constexpr int digit_count = 10;

std::uint8_t colour_of(char c) {
    if (c == '.') return 0;
    if (c == '#') return 15;
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
    return static_cast<std::uint8_t>(c - 'a' + 10);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) fail("usage: make_digits OUTPUT DIGITS_SOURCE");
    const SourceText source = read_source_text(argv[2]);
    const auto& lines = source.lines;
    std::vector<std::uint8_t> file;
    std::size_t at = 0;
    for (int digit = 0; digit < digit_count; ++digit) {
        const std::string head = "digit " + std::to_string(digit);
        if (at >= lines.size() || lines[at].text != head)
            fail_at(source, at < lines.size() ? lines[at].number : 0, "expected \"" + head + "\"");
        const int head_line = lines[at].number;
        ++at;
        std::vector<std::uint8_t> pixels;
        for (int r = 0; r < glyph_size; ++r, ++at) {
            if (at >= lines.size() || !is_pixel_row(lines[at].text, glyph_size, ".#0123456789ABCDEFabcdef"))
                fail_at(source, at < lines.size() ? lines[at].number : head_line,
                        "expected 8 rows of 8 characters: '.', '#' or a hex digit");
            for (const char c : lines[at].text) pixels.push_back(colour_of(c));
        }
        const auto block = ondulor::encode_image_block(glyph_size, glyph_size, pixels);
        file.insert(file.end(), block.begin(), block.end());
    }
    if (at != lines.size()) fail_at(source, lines[at].number, "nothing may follow the digit 9");
    write_output(argv[1], file);
    return 0;
}
