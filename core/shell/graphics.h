#pragma once
// The drawing layer: every picture of the program is drawn through these
// operations, on the active one of the two display pages.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/console.h"
#include "platform/data_files.h"
#include "platform/raster.h"

namespace ondulor {

struct GraphicsSurface {
    Raster& raster;
    Console& console;
    const DataFiles& files;
    // 0: draw_text clears a box behind its text; anything else draws over the picture.
    std::int16_t text_transparent = 0;
    // draw_text's copy of its text; texts are at most 100 characters.
    std::array<char, 100> text_buffer{};
};

struct ScreenPoint {
    std::int16_t x = 0;
    std::int16_t y = 0;
};

inline constexpr std::uint16_t solid_line = 0xFFFF;

void graphics_on(GraphicsSurface& g);
void graphics_off(GraphicsSurface& g);
// Registers the "*.fon" fonts (of every name the first sound copy, in name
// order; damaged copies are named on the console and passed over) and selects
// the screen font, the second face; "cant find font file" on the console when
// there is none, one line more when there is no second face.
void load_fonts(GraphicsSurface& g);
void unload_fonts(GraphicsSurface& g);

void clear_screen(GraphicsSurface& g);
void set_color(GraphicsSurface& g, std::int16_t colour);
void move_to(GraphicsSurface& g, std::int16_t x, std::int16_t y);
void line_to(GraphicsSurface& g, std::int16_t x, std::int16_t y);
// Moves to the first point and draws on through the others; fewer than two points only move.
void polyline(GraphicsSurface& g, std::span<const ScreenPoint> points);
void rectangle(GraphicsSurface& g, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
               bool fill);
void set_line_style(GraphicsSurface& g, std::uint16_t mask);
void set_text_transparent(GraphicsSurface& g, std::int16_t flag);
// The first n characters of text at the current position; unless text is
// transparent, first clears the box (x, y)–(x + 8n, y + 15) in colour 0.
void draw_text(GraphicsSurface& g, std::string_view text, std::int16_t n);
void set_active_page(GraphicsSurface& g, std::int16_t page);
void set_visual_page(GraphicsSurface& g, std::int16_t page);
// The disc of diameter d (radius d/2, truncated) centred at (x, y); the
// current colour is kept.
void fill_circle(GraphicsSurface& g, std::int16_t x, std::int16_t y, std::int16_t d, std::int16_t colour);

// --- What every screen draws with -------------------------------------------
// Coordinates come as int, as the screens compute them, and are saturated to
// the range of the layer's 16-bit coordinates. A colour given here stays the
// current colour.

// The whole text, or its first n characters, at (x, y).
void text_at(GraphicsSurface& g, int x, int y, std::string_view text);
void text_at(GraphicsSurface& g, int x, int y, std::string_view text, std::int16_t n);
void text_at(GraphicsSurface& g, std::int16_t colour, int x, int y, std::string_view text);
void text_at(GraphicsSurface& g, std::int16_t colour, int x, int y, std::string_view text, std::int16_t n);
// The filled rectangle (x1, y1)–(x2, y2).
void fill_box(GraphicsSurface& g, int x1, int y1, int x2, int y2);
void fill_box(GraphicsSurface& g, std::int16_t colour, int x1, int y1, int x2, int y2);
// The line from (x1, y1) to (x2, y2) in the current line style; the
// position is left at its end.
void draw_line(GraphicsSurface& g, int x1, int y1, int x2, int y2);

}  // namespace ondulor
