// make_fonts: builds the font file "ondulor.fon" from hand-drawn face sources.
//
//   make_fonts OUTPUT.fon FACE_SOURCE...
//
// The faces go into the file in the order given; the screen selects the
// second one, so the 8 × 14 screen face must be the second source.
//
// Face source format (tools/fonts/*.txt), one face per file:
//   - Lines starting with "//" and blank lines are ignored.
//   - The first meaningful line is "face NAME HEIGHT": the face's name (at
//     most 16 characters) and its cell height in pixels (1 … 16).
//   - Then one block per character, in any order: a line "char C", where C is
//     the character itself, or the word "space" for the blank; then HEIGHT
//     rows of exactly 8 characters, '#' for an ink pixel and '.' for none,
//     the top row first and the leftmost pixel first.
//   - Every printable ASCII character, 32 … 126, appears exactly once.
#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "platform/font_file.h"
#include "source_text.h"

namespace {

using ondulor::FontFace;
using namespace ondulor::tools;

constexpr int first_printable = 32;
constexpr int last_printable = 126;
constexpr int printable_count = last_printable - first_printable + 1;
constexpr std::size_t cell_width = 8;
constexpr std::size_t max_name_length = 16;

int parse_int(std::string_view text) {
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return -1;
    return value;
}

FontFace read_face(const std::filesystem::path& path) {
    const SourceText source = read_source_text(path);
    const auto& lines = source.lines;
    if (lines.empty()) fail(path.string() + ": no face in the file");

    const std::string& header = lines[0].text;
    const std::size_t name_end = header.find(' ', 5);
    if (!header.starts_with("face ") || name_end == std::string::npos)
        fail_at(source, lines[0].number, "expected \"face NAME HEIGHT\"");
    FontFace face;
    face.name = header.substr(5, name_end - 5);
    face.cell_height = parse_int(std::string_view(header).substr(name_end + 1));
    if (face.name.empty() || face.name.size() > max_name_length)
        fail_at(source, lines[0].number, "the face name must have 1 to 16 characters");
    if (face.cell_height < 1 || face.cell_height > 16)
        fail_at(source, lines[0].number, "the cell height must be 1 to 16");
    face.first_char = first_printable;
    face.char_count = printable_count;
    face.rows.assign(static_cast<std::size_t>(printable_count * face.cell_height), 0);

    std::array<int, printable_count> defined_at{};  // line of each character's block, 0 = none yet
    std::size_t at = 1;
    while (at < lines.size()) {
        const SourceLine& head = lines[at];
        const std::string_view rest = std::string_view(head.text).substr(std::min<std::size_t>(5, head.text.size()));
        if (!head.text.starts_with("char ") || (rest.size() != 1 && rest != "space"))
            fail_at(source, head.number, "expected \"char C\" or \"char space\"");
        const int code = rest == "space" ? ' ' : static_cast<unsigned char>(rest[0]);
        if (code < first_printable || code > last_printable)
            fail_at(source, head.number, "only printable ASCII characters belong in a face");
        const int index = code - first_printable;
        if (defined_at[static_cast<std::size_t>(index)] != 0)
            fail_at(source, head.number,
                    "character drawn twice (first at line " +
                        std::to_string(defined_at[static_cast<std::size_t>(index)]) + ")");
        defined_at[static_cast<std::size_t>(index)] = head.number;
        ++at;
        for (int r = 0; r < face.cell_height; ++r, ++at) {
            if (at >= lines.size() || !is_pixel_row(lines[at].text, cell_width, "#."))
                fail_at(source, at < lines.size() ? lines[at].number : head.number,
                        "expected " + std::to_string(face.cell_height) +
                            " rows of 8 characters '#' or '.' for this character");
            std::uint8_t bits = 0;
            for (std::size_t c = 0; c < cell_width; ++c)
                if (lines[at].text[c] == '#') bits |= static_cast<std::uint8_t>(0x80 >> c);
            face.rows[static_cast<std::size_t>(index * face.cell_height + r)] = bits;
        }
    }
    for (int index = 0; index < printable_count; ++index)
        if (defined_at[static_cast<std::size_t>(index)] == 0)
            fail(path.string() + ": character " + std::to_string(index + first_printable) +
                 " ('" + static_cast<char>(index + first_printable) + "') is missing");
    return face;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) fail("usage: make_fonts OUTPUT.fon FACE_SOURCE...");
    if (argc - 2 > 8) fail("make_fonts: a font file holds at most 8 faces");
    std::vector<FontFace> faces;
    for (int i = 2; i < argc; ++i) faces.push_back(read_face(argv[i]));
    write_output(argv[1], ondulor::encode_font_file(faces));
    return 0;
}
