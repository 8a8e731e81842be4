#pragma once
// The window's messages ("15 frames/s", "screenshot-0001.png written", the
// window's keys): lines of text in the program's own screen font on a framed
// box, which the window scales and lays over the picture it shows, never
// into the pages.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/font_file.h"
#include "platform/raster.h"
#include "viewer/letterbox.h"

namespace ondulor {

struct MessagePicture {
    static constexpr int longest_text = 76;  // characters a line
    static constexpr int most_lines = 18;  // the numbers panel has 17
    static constexpr int padding = 4;  // pixels between the frame and the text
    static constexpr int max_w = 8 * longest_text + 2 * padding;
    static constexpr int max_h = 16 * most_lines + 2 * padding;
    static constexpr std::uint8_t background = 1, frame = 7, ink = 15;  // palette values
    int w = 0;
    int h = 0;
    std::array<std::uint8_t, max_w * max_h> pixels{};  // palette values, rows max_w apart
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * max_w + x)]; }
};

// Draws the text, lines apart at '\n' (each cut to longest_text characters,
// most_lines lines at most), in the face; the picture's size follows the text.
void draw_message(const FontFace& face, std::string_view text, MessagePicture& out);

// Where the message goes in a window (or a canvas) out_w × out_h pixels
// showing the page letterboxed, at a whole scale that grows with the picture
// so that it reads at any size (one at the smallest window), never wider
// than the picture. It never covers the read-out lines, a legend or the
// replay's mark: it goes into the letterbox margin when one holds it (at a
// smaller scale if need be), else over the picture at page row `band_row`
// (quiet_band), centred.
struct MessagePlace {
    int x = 0;
    int y = 0;
    int scale = 1;
};
int message_scale(const PictureRect& picture, int message_w);
MessagePlace place_message(int out_w, int out_h, int message_w, int message_h, int band_row);

// Whether the message of place_message goes into the margin.
bool message_in_margin(int out_w, int out_h, int message_w, int message_h);

// The rows of the page a message may cover: below the read-out lines and
// the legend or probability line under them, above the replay's mark.
inline constexpr int first_message_row = 60;
inline constexpr int last_message_row = 325;

// The top row of the band of the page, `w` × `h` page pixels centred across,
// that a message covers with the least of the picture: one that holds
// nothing at all where there is one (no text, no curve), else the emptiest;
// from page row `from_row` down (below what else stands over the picture).
int quiet_band(const PagePixels& page, int w, int h, int from_row = first_message_row);

}  // namespace ondulor
