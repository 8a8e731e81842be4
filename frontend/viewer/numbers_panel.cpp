/*
 * Formats the measurements of one frame as short lines of text, builds a font that can draw their
 * special signs, and finds a place for the resulting panel beside or over the page. The screen
 * lettering and the font belong together: codes 1 to 5 in the text are the glyphs that panel_face
 * adds. place_panel tries the right and bottom bars, while place_message uses the top and left
 * ones, so the two do not meet in the margins.
 */
#include "viewer/numbers_panel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ondulor {

namespace {

// The signs the screen font lacks take the codes 1 … 5, below its first
// character: \1 Δ, \2 ⟨, \3 ⟩, \4 ±, \5 ·. Their glyphs are drawn on the
// screen face's design grid: 8 × 14, capitals on rows 2 … 10, column 7 empty.
constexpr int sign_rows = 14;
// The order is that of the codes: panel_face puts entry k at code k + 1.
constexpr std::array<std::array<std::uint8_t, sign_rows>, 5> sign_glyphs = {{
    // Δ
    {0x00, 0x00, 0x10, 0x38, 0x38, 0x6C, 0x6C, 0x44, 0xC6, 0xC6, 0xFE, 0x00, 0x00, 0x00},
    // ⟨
    {0x00, 0x00, 0x06, 0x0C, 0x18, 0x30, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x00, 0x00, 0x00},
    // ⟩
    {0x00, 0x00, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x0C, 0x18, 0x30, 0x60, 0x00, 0x00, 0x00},
    // ±
    {0x00, 0x00, 0x00, 0x30, 0x30, 0xFC, 0x30, 0x30, 0x00, 0xFC, 0x00, 0x00, 0x00, 0x00},
    // ·
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0x30, 0x00, 0x00, 0x00, 0x00, 0x00},
}};

// One line of the panel: its format in both letterings.
struct Line {
    // Both formats must take the same values in the same order, since Writer::line passes one
    // argument list to whichever is chosen.
    const char* screen;
    const char* unicode;
};

// Appends a formatted line and a '\n'; a line that does not fit is cut.
class Writer {
public:
    // Holds the caller's buffer by reference; the view from text() points into it and lasts only
    // as long as it does.
    explicit Writer(PanelText& out) : out_(out) {}
    template <typename... Values>
    void line(const Line& format, PanelLetters letters, Values... values) {
        // The compiler cannot check values against a format chosen here, so each call must pass
        // the exact types: a long for %ld, an int for %d and for the precision of %.*s.
        const char* f = letters == PanelLetters::screen_font ? format.screen : format.unicode;
        if (length_ + 1 >= out_.size()) return;
        // The formats are the literals below, never outside text.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        const int n = std::snprintf(out_.data() + length_, out_.size() - length_, f, values...);
#pragma GCC diagnostic pop
        // snprintf returns the length it wanted, not what it wrote. Capping at size - 2 puts the
        // '\n' of a cut line inside the buffer, and length_ becomes size - 1, so later lines are
        // dropped.
        if (n > 0) length_ = std::min(out_.size() - 2, length_ + static_cast<std::size_t>(n));
        out_[length_++] = '\n';
    }
    // The lines without the last '\n', which a NUL ends instead.
    std::string_view text() {
        // Call this after the last line: the NUL takes the place of the final '\n', and a line
        // added later would follow it. With no lines the view is empty.
        const std::size_t end = length_ > 0 ? length_ - 1 : 0;
        out_[end] = '\0';
        return {out_.data(), end};
    }

private:
    PanelText& out_;
    std::size_t length_ = 0;
};

// The screen formats pad their numbers so that the columns stand still from frame to frame; a
// wider value still widens its line.
constexpr Line frame_line{"frame %8ld", "frame %ld"};
constexpr Line time_line{"t %.3e ns", "t  %.3e ns"};
// An octal escape takes up to three octal digits, so a digit from 0 to 7 straight after \2 or \3
// would become part of the code.
constexpr Line mean_x_line{"\2x\3 %7.3f A", "⟨x⟩  %.3f Å"};
constexpr Line delta_x_line{"\1x  %7.3f A", "Δx   %.3f Å"};
constexpr Line mean_p_line{"\2p\3 %6.3f 1/A", "⟨p⟩  %.3f 1/Å"};
constexpr Line delta_p_line{"\1p  %6.3f 1/A", "Δp   %.3f 1/Å"};
constexpr Line product_line{"\1x\5\1p %6.4f", "Δx·Δp  %.4f"};
constexpr Line least_line{"  (min %.1f)", "   (min %.1f, ħ = 1)"};
constexpr Line energy_line{"\2E\3 %6.2f eV", "⟨E⟩  %.2f eV"};
constexpr Line spread_line{" \4  %6.2f eV", " ±   %.2f eV"};
constexpr Line norm_line{"norm %6.4f", "norm  %.4f"};
constexpr Line reflection_line{"R    %6.4f", "R     %.4f"};
constexpr Line transmission_line{"T    %6.4f", "T     %.4f"};
constexpr Line inside_line{"inside %6.4f", "inside %.4f"};
constexpr Line grid_line{"%.*s grid", "%.*s grid"};
constexpr Line points_line{"%d points", "%d points"};

}  // namespace

std::string_view write_numbers_panel(const FrameNumbers& n, PanelLetters letters, PanelText& out) {
    Writer w(out);
    const PacketMeasurements& m = n.packet;
    w.line(frame_line, letters, n.frame);
    w.line(time_line, letters, n.time_ns);
    w.line(mean_x_line, letters, n.mean_x);
    w.line(delta_x_line, letters, m.delta_x);
    w.line(mean_p_line, letters, m.mean_p);
    w.line(delta_p_line, letters, m.delta_p);
    w.line(product_line, letters, uncertainty_product(n));
    w.line(least_line, letters, least_uncertainty);
    w.line(energy_line, letters, m.energy_mean);
    w.line(spread_line, letters, m.energy_spread);
    // The norm is shown relative to its start, so 1.0000 means nothing was lost; a start of zero
    // shows 0 instead of dividing by it.
    w.line(norm_line, letters, n.norm_start > 0.0 ? n.norm / n.norm_start : 0.0);
    if (n.has_regions) {
        w.line(reflection_line, letters, n.reflection);
        w.line(transmission_line, letters, n.transmission);
        w.line(inside_line, letters, n.inside);
    }
    // Nine characters and " grid" make 14, as wide as the padded frame line, so a long name does
    // not widen the panel. The precision also bounds the read, as a string_view need not end in a
    // NUL.
    const std::string_view grid = n.grid_name.substr(0, 9);
    w.line(grid_line, letters, static_cast<int>(grid.size()), grid.data());
    w.line(points_line, letters, m.grid_points);
    return w.text();
}

// Returns a copy whose codes start at 1, so code c has its rows at (c - 1) * h: with 14 rows, code
// 65 starts at byte 896. Codes that neither the screen font nor the signs fill stay blank.
FontFace panel_face(const FontFace& screen) {
    FontFace face = screen;
    const int first = std::clamp(screen.first_char, 1, 255);
    const int last = std::min(255, screen.first_char + screen.char_count - 1);
    const int h = std::clamp(screen.cell_height, 1, 16);
    face.first_char = 1;
    face.char_count = std::max(last, static_cast<int>(sign_glyphs.size()));
    face.rows.assign(static_cast<std::size_t>(face.char_count * h), 0);
    for (int c = first; c <= last; ++c)
        for (int r = 0; r < h; ++r) face.rows[static_cast<std::size_t>((c - 1) * h + r)] = screen.row_bits(c, r);
    // After the copy above, so that the signs win if the screen font has glyphs at codes 1 to 5. A
    // cell lower than 14 rows cuts them at the bottom.
    for (std::size_t k = 0; k < sign_glyphs.size(); ++k)
        for (int r = 0; r < std::min(h, sign_rows); ++r)
            face.rows[k * static_cast<std::size_t>(h) + static_cast<std::size_t>(r)] =
                sign_glyphs[k][static_cast<std::size_t>(r)];
    return face;
}

namespace {

// Page columns right of every process's plot, and the rows below the
// read-outs and above the replay's mark.
constexpr int strip_left = 510;
constexpr int strip_right = screen_width - 2;

// Rounds down; the product is taken in long before the division.
int page_to_output(int page_units, int picture, int page) {
    return static_cast<int>(static_cast<long>(page_units) * picture / page);
}

}  // namespace

// The scale falls only when neither bar holds the panel. At 1920 × 1080 the right bar is 240 wide,
// so a 120 × 232 panel fails at 3 and fits exactly at 2, at x = 1680, y = 77.
MessagePlace place_panel(int out_w, int out_h, int panel_w, int panel_h) {
    const PictureRect r = letterbox(out_w, out_h);
    const int largest = message_scale(r, panel_w);
    for (int s = largest; s >= 1; --s) {
        const int w = panel_w * s;
        const int h = panel_h * s;
        const int right_bar = out_w - (r.x + r.w);
        const int bottom_bar = out_h - (r.y + r.h);
        if (right_bar >= w && h <= out_h) return {r.x + r.w + (right_bar - w) / 2, r.y + std::max(0, (r.h - h) / 8), s};
        if (bottom_bar >= h && w <= out_w) return {r.x + r.w - w, r.y + r.h + (bottom_bar - h) / 2, s};
    }
    // Over the picture: as large as the strip beside the plot holds.
    const int strip_w = page_to_output(strip_right - strip_left + 1, r.w, screen_width);
    const int rows_h = page_to_output(last_message_row - first_message_row + 1, r.h, screen_height);
    // At 1280 × 960 the strip is 258 wide and the rows 729 high, so the same panel drops from 3 to
    // 2. Its right edge then meets the strip's at 1278, giving x = 1038, y = 165. Scale 1 is kept
    // even if it does not fit.
    int s = largest;
    while (s > 1 && (panel_w * s > strip_w || panel_h * s > rows_h)) --s;
    MessagePlace place{0, 0, s};
    place.x = r.x + std::max(0, page_to_output(strip_right + 1, r.w, screen_width) - panel_w * s);
    place.y = r.y + (first_message_row * r.h + screen_height - 1) / screen_height;
    return place;
}

// Takes the unscaled size and gives output pixels: 120 × 232 at scale 2 covers 240 × 464.
PictureRect covered(const MessagePlace& place, int w, int h) {
    return {place.x, place.y, w * place.scale, h * place.scale};
}

}  // namespace ondulor
