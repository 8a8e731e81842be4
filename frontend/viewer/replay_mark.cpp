/*
 * Formats a replay's state as one line of text and draws it over the bottom rows of the given
 * picture. The band is filled first, because draw_text sets only the ink pixels of each glyph and
 * leaves the ground as it finds it. Text that does not fit is cut, both in the buffer and at the
 * picture's edges.
 */
#include "viewer/replay_mark.h"

#include <algorithm>
#include <cstdio>

namespace ondulor {

namespace {

constexpr std::uint8_t band_colour = 1;    // blue: no screen of the program has a blue band
constexpr std::uint8_t title_colour = 14;  // yellow
constexpr std::uint8_t text_colour = 15;   // white
constexpr int text_x = 8;
constexpr int title_length = 6;  // "REPLAY"

void draw_text(const FontFace& face, std::string_view text, int x, int y, PagePixels& picture) {
    const int cell_h = std::clamp(face.cell_height, 1, 16);
    for (std::size_t k = 0; k < text.size(); ++k) {
        const int c = static_cast<unsigned char>(text[k]);
        const std::uint8_t ink = k < title_length ? title_colour : text_colour;
        for (int r = 0; r < cell_h && y + r < screen_height; ++r) {
            const std::uint8_t bits = face.row_bits(c, r);
            for (int b = 0; b < 8; ++b) {
                const int px = x + static_cast<int>(k) * 8 + b;
                // Characters run left to right, so past the right edge no later one fits either.
                if (px >= screen_width) return;
                if (bits & (0x80 >> b)) picture[static_cast<std::size_t>((y + r) * screen_width + px)] = ink;
            }
        }
    }
}

}  // namespace

std::string_view replay_mark_text(const ReplayMark& mark, ReplayMarkText& out) {
    const int n = std::snprintf(out.data(), out.size(), "REPLAY  frame %zu of %zu%s  F7/ESC-back", mark.frame,
                                mark.last_frame, mark.paused ? "  paused   Space-play  Left/Right-step" : "   Space-pause");
    // snprintf returns the length the whole text would need, or a negative number on failure: the
    // view is cut to the 127 characters that fit before the NUL, or is empty.
    return {out.data(), std::min(out.size() - 1, static_cast<std::size_t>(std::max(n, 0)))};
}

void draw_replay_mark(const FontFace& face, const ReplayMark& mark, PagePixels& picture) {
    for (int y = replay_mark_top; y <= replay_mark_bottom; ++y)
        std::fill_n(picture.begin() + y * screen_width, screen_width, band_colour);
    const int band_h = replay_mark_bottom - replay_mark_top + 1;
    // Centres the text: a 14-row face in a band of 24 rows would start 5 rows down, and one taller
    // than the band starts at its top.
    const int text_y = replay_mark_top + std::max(0, (band_h - std::clamp(face.cell_height, 1, 16)) / 2);
    ReplayMarkText text{};
    draw_text(face, replay_mark_text(mark, text), text_x, text_y, picture);
}

}  // namespace ondulor
