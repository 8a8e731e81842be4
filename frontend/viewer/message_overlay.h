#pragma once
// The window's messages ("15 frames/s", "screenshot-0001.png written"): a
// line of text in the program's own screen font on a framed box, which the
// window scales and lays over the picture it shows, never into the pages.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/font_file.h"
#include "viewer/letterbox.h"

namespace ondulor {

struct MessagePicture {
    static constexpr int longest_text = 76;
    static constexpr int padding = 4;  // pixels between the frame and the text
    static constexpr int max_w = 8 * longest_text + 2 * padding;
    static constexpr int max_h = 16 + 2 * padding;
    static constexpr std::uint8_t background = 1, frame = 7, ink = 15;  // palette values
    int w = 0;
    int h = 0;
    std::array<std::uint8_t, max_w * max_h> pixels{};  // palette values, rows max_w apart
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * max_w + x)]; }
};

// Draws the text (cut to longest_text characters) in the face; the picture's
// size follows the text.
void draw_message(const FontFace& face, std::string_view text, MessagePicture& out);

// Where the message goes over a picture: centred, an eighth of the way down,
// at a whole scale that grows with the picture so that it reads at any size
// (one at the smallest window), but never wider than the picture.
struct MessagePlace {
    int x = 0;
    int y = 0;
    int scale = 1;
};
MessagePlace place_message(const PictureRect& picture, int message_w, int message_h);

}  // namespace ondulor
