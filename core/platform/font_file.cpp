/*
 * Converts between the bytes of a font file and FontFace values, and looks up glyph rows in a
 * face. parse_font_file walks the bytes with one running offset and gives up on the first
 * violation, so a caller gets every face or none. encode_font_file writes the same layout back.
 * The lookups check their indexes against rows as well as the counts, because a FontFace can also
 * be filled in by hand.
 */
#include "platform/font_file.h"

#include <algorithm>
#include <cstring>

namespace ondulor {

namespace {
constexpr char magic[4] = {'O', 'F', 'N', 'T'};
constexpr int format_version = 1;
constexpr int face_header_bytes = 20;
constexpr int name_bytes = 16;
}  // namespace

std::uint8_t FontFace::row_bits(int c, int r) const {
    const int index = c - first_char;
    if (index < 0 || index >= char_count || r < 0 || r >= cell_height) return 0;
    // Glyphs lie one after another: with first_char 32 and height 16, row 2 of code 65 is at 33 *
    // 16 + 2 = 530.
    const std::size_t at = static_cast<std::size_t>(index * cell_height + r);
    return at < rows.size() ? rows[at] : 0;
}

// The pointer leads into rows and is valid only until that vector changes or the face goes away.
const std::uint8_t* FontFace::glyph_rows(int c) const {
    const int index = c - first_char;
    if (index < 0 || index >= char_count || cell_height <= 0) return nullptr;
    const std::size_t at = static_cast<std::size_t>(index * cell_height);
    return at + static_cast<std::size_t>(cell_height) <= rows.size() ? rows.data() + at : nullptr;
}

std::optional<std::vector<FontFace>> parse_font_file(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 6 || std::memcmp(bytes.data(), magic, 4) != 0 || bytes[4] != format_version)
        return std::nullopt;
    const int face_count = bytes[5];
    if (face_count < 1 || face_count > 8) return std::nullopt;
    std::vector<FontFace> faces;
    std::size_t at = 6;
    for (int f = 0; f < face_count; ++f) {
        // The subtraction cannot wrap: at starts at 6, within the size checked above, and moves on
        // only after a check that the bytes are there.
        if (bytes.size() - at < face_header_bytes) return std::nullopt;
        FontFace face;
        face.cell_width = bytes[at];
        face.cell_height = bytes[at + 1];
        face.first_char = bytes[at + 2];
        face.char_count = bytes[at + 3];
        // A width of 8 makes each row exactly one byte. First code 32 with 224 characters ends at
        // 255 and passes; 225 would not.
        if (face.cell_width != 8 || face.cell_height < 1 || face.cell_height > 16 ||
            face.char_count < 1 || face.first_char + face.char_count - 1 > 255)
            return std::nullopt;
        const auto* name = reinterpret_cast<const char*>(bytes.data() + at + 4);
        // A name that fills all 16 bytes has no NUL, so the length is bounded.
        face.name.assign(name, strnlen(name, name_bytes));
        at += face_header_bytes;
        const std::size_t glyph_bytes = static_cast<std::size_t>(face.char_count * face.cell_height);
        if (bytes.size() - at < glyph_bytes) return std::nullopt;
        face.rows.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + glyph_bytes));
        at += glyph_bytes;
        faces.push_back(std::move(face));
    }
    // Bytes left over after the last face make the file invalid.
    if (at != bytes.size()) return std::nullopt;
    return faces;
}

// Checks nothing: the caller keeps the faces within the limits parse_font_file enforces, or the
// result will not parse.
std::vector<std::uint8_t> encode_font_file(std::span<const FontFace> faces) {
    std::vector<std::uint8_t> out(magic, magic + 4);
    out.push_back(format_version);
    out.push_back(static_cast<std::uint8_t>(faces.size()));
    for (const FontFace& face : faces) {
        out.push_back(static_cast<std::uint8_t>(face.cell_width));
        out.push_back(static_cast<std::uint8_t>(face.cell_height));
        out.push_back(static_cast<std::uint8_t>(face.first_char));
        out.push_back(static_cast<std::uint8_t>(face.char_count));
        // Zeroed first, so shorter names are NUL-padded; longer ones are cut at 16 bytes.
        char name[name_bytes] = {};
        std::memcpy(name, face.name.data(), std::min<std::size_t>(face.name.size(), name_bytes));
        out.insert(out.end(), name, name + name_bytes);
        std::vector<std::uint8_t> rows = face.rows;
        // Brings the rows to the length the header promises, with blank rows for missing ones.
        rows.resize(static_cast<std::size_t>(face.char_count * face.cell_height), 0);
        out.insert(out.end(), rows.begin(), rows.end());
    }
    return out;
}

}  // namespace ondulor
