// Arbitrary bytes as a font file (*.fon). The reader may refuse them but must
// never crash; faces it accepts keep the limits the screen relies on, read
// back the same after writing, and draw every character inside the page.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/font_file.h"
#include "platform/raster.h"

namespace {

using namespace ondulor;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "font file: %s\n", what);
    std::abort();
}

bool same_faces(const std::vector<FontFace>& a, const std::vector<FontFace>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t f = 0; f < a.size(); ++f)
        if (a[f].name != b[f].name || a[f].cell_height != b[f].cell_height || a[f].first_char != b[f].first_char ||
            a[f].char_count != b[f].char_count || a[f].rows != b[f].rows)
            return false;
    return true;
}

Raster raster;  // one page set for every run: nothing of it is kept between runs but pixels

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto faces = parse_font_file(std::span(data, size));
    if (!faces) return 0;
    if (faces->empty() || faces->size() > 8) fail("face count out of 1 ... 8");
    for (const FontFace& face : *faces)
        if (face.cell_width != 8 || face.cell_height < 1 || face.cell_height > 16 ||
            face.rows.size() != static_cast<std::size_t>(face.char_count * face.cell_height))
            fail("a face beyond the cell the screen relies on");
    const auto again = parse_font_file(encode_font_file(*faces));
    if (!again || !same_faces(*faces, *again)) fail("not read back the same");

    raster.unregister_fonts();
    if (raster.register_fonts(*faces) != static_cast<int>(faces->size())) fail("not every face registered");
    std::string all(255, ' ');
    for (int c = 1; c <= 255; ++c) all[static_cast<std::size_t>(c - 1)] = static_cast<char>(c);
    for (std::size_t f = 1; f <= faces->size(); ++f) {
        if (raster.select_font("n" + std::to_string(f)) < 0) fail("a registered face cannot be selected");
        // Near the page's edges, so that clipping is exercised too.
        raster.move_to(-4, -3);
        raster.out_text(all);
        raster.move_to(600, 340);
        raster.out_text(all);
    }
    return 0;
}
