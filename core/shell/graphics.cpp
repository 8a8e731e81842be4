/*
 * Passes drawing calls on to g.raster, which holds the colour, position, line mask and active
 * page, so these carry over from one call to the next. Text transparency and the copy buffer sit
 * in the surface itself and are used by draw_text. The text_at, fill_box and draw_line helpers
 * take int coordinates, saturate them and end in the 16-bit functions above them. load_fonts has
 * to run before texts are drawn, since it selects the font they appear in.
 */
#include "shell/graphics.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/font_file.h"

namespace ondulor {

namespace {

// Saturates where a plain cast would wrap: 40000 becomes 32767, not -25536, so a point far off to
// the right stays on that side.
std::int16_t to_int16(int value) { return static_cast<std::int16_t>(std::clamp<int>(value, INT16_MIN, INT16_MAX)); }

}  // namespace

void graphics_on(GraphicsSurface& g) { g.raster.set_graphics_mode(true); }

void graphics_off(GraphicsSurface& g) { g.raster.set_graphics_mode(false); }

void load_fonts(GraphicsSurface& g) {
    std::vector<FontFace> faces;
    // Each font file on its own: the first sound copy of every name.
    for (const std::string& name : font_file_names(g.files)) {
        // Filled by the check below as a side effect, and only after a successful parse, so a
        // rejected copy leaves no faces behind.
        std::vector<FontFace> parsed;
        const auto check = [&parsed](std::span<const std::uint8_t> bytes) -> std::optional<std::string> {
            auto file = parse_font_file(bytes);
            if (!file) return "not a font file of this program";
            parsed = std::move(*file);
            return std::nullopt;
        };
        const DataFileChoice choice = choose_data_file(g.files, name, 1 << 20, check, g.console);
        if (choice.file) {
            // Faces keep the order of the file names. The "n2" option below picks by position, so
            // a font file that sorts earlier can change which face becomes the screen font.
            faces.insert(faces.end(), parsed.begin(), parsed.end());
        } else {
            for (const std::string& damaged : choice.damaged) g.console.line("ondulor: damaged font file " + damaged);
        }
    }
    if (g.raster.register_fonts(faces) < 0) {
        g.console.line("cant find font file");
        return;
    }
    std::string options = "n2";
    options.resize(20, ' ');
    if (g.raster.select_font(options) < 0)
        g.console.line("ondulor: the font files hold no screen font (their second face); texts are not drawn");
}

void unload_fonts(GraphicsSurface& g) { g.raster.unregister_fonts(); }

void clear_screen(GraphicsSurface& g) { g.raster.clear_active_page(); }

void set_color(GraphicsSurface& g, std::int16_t colour) { g.raster.set_color(colour); }

void move_to(GraphicsSurface& g, std::int16_t x, std::int16_t y) { g.raster.move_to(x, y); }

void line_to(GraphicsSurface& g, std::int16_t x, std::int16_t y) { g.raster.line_to(x, y); }

void polyline(GraphicsSurface& g, std::span<const ScreenPoint> points) {
    if (points.empty()) return;
    g.raster.move_to(points[0].x, points[0].y);
    for (std::size_t k = 1; k < points.size(); ++k) g.raster.line_to(points[k].x, points[k].y);
}

void rectangle(GraphicsSurface& g, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
               bool fill) {
    g.raster.rectangle(x1, y1, x2, y2, fill);
}

void set_line_style(GraphicsSurface& g, std::uint16_t mask) { g.raster.set_line_mask(mask); }

void set_text_transparent(GraphicsSurface& g, std::int16_t flag) { g.text_transparent = flag; }

// The box is sized by n, not by the text: a 7-character text with n = 50 still clears 400 pixels,
// which lets a short text wipe a longer one. A negative n counts as 0, and at most 100 characters
// are copied.
void draw_text(GraphicsSurface& g, std::string_view text, std::int16_t n) {
    const int count = std::max<int>(n, 0);
    const RasterPoint at = g.raster.position();
    const std::size_t copied = std::min({static_cast<std::size_t>(count), text.size(), g.text_buffer.size()});
    g.text_buffer.fill('\0');
    std::memcpy(g.text_buffer.data(), text.data(), copied);
    if (g.text_transparent == 0) {
        const int saved = g.raster.color();
        g.raster.set_color(0);
        g.raster.rectangle(at.x, at.y, at.x + 8 * count, at.y + 15, true);
        g.raster.set_color(saved);
    }
    // Starts the text at the position read on entry, whatever the box drawing did to it.
    g.raster.move_to(at.x, at.y);
    // Text ends at its first NUL. A full buffer of 100 characters has no terminator, so the search
    // is bounded by the buffer size.
    const std::size_t shown = strnlen(g.text_buffer.data(), g.text_buffer.size());
    g.raster.out_text(std::string_view(g.text_buffer.data(), shown));
}

void set_active_page(GraphicsSurface& g, std::int16_t page) { g.raster.set_active_page(page); }

void set_visual_page(GraphicsSurface& g, std::int16_t page) { g.raster.set_visual_page(page); }

// Halving truncates, so d = 4 and d = 5 both give r = 2 and the same disc, from x - 2 to x + 2.
void fill_circle(GraphicsSurface& g, std::int16_t x, std::int16_t y, std::int16_t d, std::int16_t colour) {
    const int saved = g.raster.color();
    g.raster.set_color(colour);
    const int r = d / 2;
    g.raster.fill_ellipse(x - r, y - r, x + r, y + r);
    g.raster.set_color(saved);
}

void text_at(GraphicsSurface& g, int x, int y, std::string_view text, std::int16_t n) {
    move_to(g, to_int16(x), to_int16(y));
    draw_text(g, text, n);
}

void text_at(GraphicsSurface& g, int x, int y, std::string_view text) {
    // Capping the length before the cast keeps a very long text from turning into a negative n,
    // which draw_text would take as 0.
    text_at(g, x, y, text, static_cast<std::int16_t>(std::min<std::size_t>(text.size(), INT16_MAX)));
}

void text_at(GraphicsSurface& g, std::int16_t colour, int x, int y, std::string_view text, std::int16_t n) {
    set_color(g, colour);
    text_at(g, x, y, text, n);
}

void text_at(GraphicsSurface& g, std::int16_t colour, int x, int y, std::string_view text) {
    set_color(g, colour);
    text_at(g, x, y, text);
}

void fill_box(GraphicsSurface& g, int x1, int y1, int x2, int y2) {
    rectangle(g, to_int16(x1), to_int16(y1), to_int16(x2), to_int16(y2), true);
}

void fill_box(GraphicsSurface& g, std::int16_t colour, int x1, int y1, int x2, int y2) {
    set_color(g, colour);
    fill_box(g, x1, y1, x2, y2);
}

// Each coordinate is saturated on its own, so a far-off end point changes the slope: (0, 0) to
// (65534, 100) is drawn towards (32767, 100).
void draw_line(GraphicsSurface& g, int x1, int y1, int x2, int y2) {
    move_to(g, to_int16(x1), to_int16(y1));
    line_to(g, to_int16(x2), to_int16(y2));
}

}  // namespace ondulor
