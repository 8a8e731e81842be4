// preview_data: draws the generated data files on pages and writes them as
// PNG pictures, for a person to look at after changing a source.
//
//   preview_data DATA_DIR OUTPUT_DIR
//
// writes, into OUTPUT_DIR:
//   fonts_zoom.png   every character of both faces, each pixel drawn 2 wide
//                    and 3 high (about the shape of the display's pixels)
//   face1_zoom.png, face2_zoom.png   each face alone, larger
//   fonts_text.png   text at its real size in 16-high boxes, as the screen
//                    lays it out, and axis labels made of the digit glyphs
//   digits_zoom.png  some of those labels enlarged 4 times
//   title_mock.png   the title page's frame, title and pictures in their places
//   pictures_zoom.png  the three pictures enlarged 4 times
// The build runs it as the target "data_preview" (output in <build>/data_preview).
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_files.h"
#include "platform/font_file.h"
#include "headless/png_file.h"
#include "platform/image_block.h"
#include "platform/raster.h"
#include "source_text.h"

namespace {

using namespace ondulor;
using ondulor::tools::fail;

constexpr std::size_t picture_record = 1100;
constexpr int glyph_advance = 6;
constexpr int glyph_height = 8;

std::vector<std::uint8_t> read_or_fail(const std::filesystem::path& path) {
    auto bytes = read_whole_file(path);
    if (!bytes) fail("cannot read " + path.string());
    return *bytes;
}

void save(const Raster& raster, const std::filesystem::path& path) {
    if (const auto error = write_page_png(raster.page(0), path)) fail(*error);
    std::cout << "wrote " << path.string() << '\n';
}

void clear(Raster& raster) {
    raster.set_active_page(0);
    raster.clear_active_page();
}

// One face, `per_row` characters to a row, each font pixel an sx × sy block;
// cells alternate between two dark backgrounds so their edges show.
int draw_zoomed_face(Raster& raster, const FontFace& face, int top, int sx, int sy, int per_row) {
    for (int i = 0; i < face.char_count; ++i) {
        const int x0 = 8 + (i % per_row) * 8 * sx;
        const int y0 = top + (i / per_row) * face.cell_height * sy;
        raster.set_color(((i + i / per_row) % 2) ? 1 : 8);
        raster.rectangle(x0, y0, x0 + 8 * sx - 1, y0 + face.cell_height * sy - 1, true);
        raster.set_color(15);
        for (int r = 0; r < face.cell_height; ++r)
            for (int c = 0; c < 8; ++c)
                if ((face.row_bits(face.first_char + i, r) >> (7 - c)) & 1)
                    raster.rectangle(x0 + c * sx, y0 + r * sy, x0 + c * sx + sx - 1, y0 + r * sy + sy - 1, true);
    }
    return top + ((face.char_count + per_row - 1) / per_row) * face.cell_height * sy;
}

// A line of text on a box 16 pixels high, the way the screen draws text.
void boxed_text(Raster& raster, int x, int y, std::string_view text, int box_colour, int colour) {
    raster.set_color(box_colour);
    raster.rectangle(x, y, x + 8 * static_cast<int>(text.size()), y + 15, true);
    raster.set_color(colour);
    raster.move_to(x, y);
    raster.out_text(text);
}

// An axis label from the digit glyphs: integer digits 6 apart standing on
// `base`, the point one pixel right of the last one's cell, then the decimals.
void glyph_label(Raster& raster, const std::vector<std::uint8_t>& digits, int x, int base,
                 std::string_view whole, std::string_view decimals) {
    const auto glyph = [&](char ch, int gx, int top) {
        const std::size_t at = static_cast<std::size_t>(ch - '0') * image_block_size(8, 8);
        raster.put_image(gx, top, std::span(digits).subspan(at, image_block_size(8, 8)), ImageTransfer::bitwise_or);
    };
    int gx = x;
    for (const char ch : whole) {
        if (ch == '-') {
            raster.set_color(15);
            raster.move_to(gx, base - glyph_height + glyph_height / 2);
            raster.line_to(gx + glyph_advance - 1, base - glyph_height + glyph_height / 2);
        } else {
            glyph(ch, gx, base - glyph_height);
        }
        gx += glyph_advance;
    }
    const int last = gx - glyph_advance;
    raster.set_color(15);
    raster.move_to(last + glyph_advance + 1, base - 1);
    raster.line_to(last + glyph_advance + 1, base - 1);
    int dx = last + glyph_advance + 3;
    for (const char ch : decimals) {
        glyph(ch, dx, base - glyph_height);
        dx += glyph_advance;
    }
}

// Copies the region (x0, y0)–(x0 + w − 1, y0 + h − 1) of page 1 onto page 0,
// each pixel as a zoom × zoom block with its top-left at (to_x, to_y).
void magnify(Raster& raster, int x0, int y0, int w, int h, int zoom, int to_x, int to_y) {
    raster.set_active_page(0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            raster.set_color(raster.page_pixel(1, x0 + x, y0 + y));
            raster.rectangle(to_x + x * zoom, to_y + y * zoom, to_x + x * zoom + zoom - 1, to_y + y * zoom + zoom - 1, true);
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) fail("usage: preview_data DATA_DIR OUTPUT_DIR");
    const std::filesystem::path data = argv[1];
    const std::filesystem::path out = argv[2];
    std::error_code error;
    std::filesystem::create_directories(out, error);

    const auto font_bytes = read_or_fail(data / "ondulor.fon");
    const auto faces = parse_font_file(font_bytes);
    if (!faces || faces->size() != 2) fail("ondulor.fon: expected a font file with two faces");
    const auto digits = read_or_fail(data / "DIGn");
    if (digits.size() != 10 * image_block_size(8, 8)) fail("DIGn: expected 360 bytes");
    const auto pictures = read_or_fail(data / "fign");
    if (pictures.size() != 3 * picture_record) fail("fign: expected 3300 bytes");

    Raster raster;
    raster.set_graphics_mode(true);
    raster.register_fonts(*faces);

    clear(raster);
    int top = draw_zoomed_face(raster, (*faces)[1], 8, 2, 3, 32);
    draw_zoomed_face(raster, (*faces)[0], top + 12, 2, 3, 32);
    save(raster, out / "fonts_zoom.png");
    for (std::size_t f = 0; f < faces->size(); ++f) {  // larger still, one face to a page
        clear(raster);
        const FontFace& face = (*faces)[f];
        draw_zoomed_face(raster, face, 4, 3, face.cell_height > 8 ? 4 : 6, 26);
        save(raster, out / ("face" + std::to_string(f + 1) + "_zoom.png"));
    }

    clear(raster);
    raster.select_font("n2");
    const std::string_view screen_lines[] = {
        " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_",
        "`abcdefghijklmnopqrstuvwxyz{|}~",
        "Free movement of a wave packet; tunnelling (E = 1.50e+002 eV)",
        "jumpy quantum gyroscopes, Qq Jj Gg Pp Yy 0O 1lI| ,.;:",
        "Program  << O N D L >>  Version 3.2 ",
    };
    int y = 4;
    for (const std::string_view text : screen_lines) {
        boxed_text(raster, 4, y, text, 1, 15);
        y += 16;
    }
    for (const std::string_view text : screen_lines) {  // again on black, as most screens show it
        boxed_text(raster, 4, y, text, 0, 14);
        y += 16;
    }
    raster.select_font("n1");
    y += 6;
    raster.set_color(15);
    for (const std::string_view text : screen_lines) {
        raster.move_to(4, y);
        raster.out_text(text);
        y += 9;
    }
    y += 14;
    const std::string_view whole[] = {"0", "5", "10", "15", "-1", "123", "9", "46"};
    const std::string_view decimals[] = {"0", "0", "0", "0", "5", "25", "87", "0"};
    raster.set_color(15);
    raster.move_to(20, y);
    raster.line_to(620, y);
    for (int i = 0; i < 8; ++i) glyph_label(raster, digits, 30 + 75 * i, y + 12, whole[i], decimals[i]);
    glyph_label(raster, digits, 30, y + 30, "0123456789", "");
    save(raster, out / "fonts_text.png");

    // The labels again, enlarged: glyph cells, gaps and decimal points.
    raster.set_active_page(1);
    raster.clear_active_page();
    raster.set_color(15);
    raster.move_to(0, 3);
    raster.line_to(159, 3);
    for (int i = 0; i < 4; ++i) glyph_label(raster, digits, 2 + 40 * i, 14, whole[i + 4], decimals[i + 4]);
    glyph_label(raster, digits, 2, 26, "0123456789", "");
    clear(raster);
    magnify(raster, 0, 0, 158, 28, 4, 4, 4);
    save(raster, out / "digits_zoom.png");

    // The title page as it is built, without the animation's moving parts.
    clear(raster);
    raster.select_font("n2");
    raster.set_color(11);
    raster.rectangle(2, 22, 638, 348, false);
    raster.rectangle(4, 24, 636, 346, false);
    const auto record = [&](int r) {
        return std::span(pictures).subspan(static_cast<std::size_t>(r - 1) * picture_record, picture_record);
    };
    const auto w = static_cast<std::int8_t>(pictures[picture_record]);  // P2's width, low byte, signed
    const auto twice_w = static_cast<std::int8_t>(2 * w);
    raster.put_image(45, 100, record(1), ImageTransfer::bitwise_xor);
    raster.put_image(65 + w, 100, record(2), ImageTransfer::bitwise_xor);
    raster.put_image(575 - twice_w, 100, record(2), ImageTransfer::bitwise_xor);
    raster.put_image(595 - w, 100, record(3), ImageTransfer::bitwise_xor);
    boxed_text(raster, 144, 43, "Ondulor", 0, 15);
    raster.set_line_mask(0x0F0F);
    raster.set_color(8);
    raster.rectangle(169, 65, 474, 333, false);  // the region the animation clears
    raster.set_color(14);
    raster.move_to(172, 223);
    for (const RasterPoint p : {RasterPoint{172, 332}, {473, 332}, {473, 223}, {172, 223}}) raster.line_to(p.x, p.y);
    raster.set_line_mask(0xFFFF);
    boxed_text(raster, 180, 230, "Program  << O N D L >>  Version 3.2 ", 0, 12);
    raster.set_color(9);
    raster.move_to(220, 131);
    raster.line_to(420, 131);
    raster.set_color(15);
    raster.fill_ellipse(316, 127, 324, 135);
    save(raster, out / "title_mock.png");

    raster.set_active_page(1);
    raster.clear_active_page();
    for (int r = 1; r <= 3; ++r) raster.put_image((r - 1) * 53, 0, record(r), ImageTransfer::bitwise_xor);
    clear(raster);
    magnify(raster, 0, 0, 159, 50, 4, 2, 4);
    save(raster, out / "pictures_zoom.png");
    return 0;
}
