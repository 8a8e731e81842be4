#include "viewer/message_overlay.h"

#include <algorithm>

namespace ondulor {

void draw_message(const FontFace& face, std::string_view text, MessagePicture& out) {
    text = text.substr(0, std::min<std::size_t>(text.size(), MessagePicture::longest_text));
    const int cell_w = 8;
    const int cell_h = std::clamp(face.cell_height, 1, 16);
    out.w = cell_w * static_cast<int>(text.size()) + 2 * MessagePicture::padding;
    out.h = cell_h + 2 * MessagePicture::padding;
    for (int y = 0; y < out.h; ++y) {
        for (int x = 0; x < out.w; ++x) {
            const bool edge = x == 0 || y == 0 || x == out.w - 1 || y == out.h - 1;
            out.pixels[static_cast<std::size_t>(y * MessagePicture::max_w + x)] =
                edge ? MessagePicture::frame : MessagePicture::background;
        }
    }
    for (std::size_t k = 0; k < text.size(); ++k) {
        const int c = static_cast<unsigned char>(text[k]);
        for (int r = 0; r < cell_h; ++r) {
            const std::uint8_t bits = face.row_bits(c, r);
            for (int b = 0; b < cell_w; ++b) {
                if (!(bits & (0x80 >> b))) continue;
                const int x = MessagePicture::padding + static_cast<int>(k) * cell_w + b;
                const int y = MessagePicture::padding + r;
                out.pixels[static_cast<std::size_t>(y * MessagePicture::max_w + x)] = MessagePicture::ink;
            }
        }
    }
}

MessagePlace place_message(const PictureRect& picture, int message_w, int message_h) {
    // About one and a half times the height of a line of the page at any size.
    int scale = std::max(1, picture.h / 300);
    while (scale > 1 && message_w * scale > picture.w) --scale;
    MessagePlace place;
    place.scale = scale;
    place.x = picture.x + std::max(0, (picture.w - message_w * scale) / 2);
    place.y = picture.y + std::max(0, std::min(picture.h / 8, picture.h - message_h * scale));
    return place;
}

}  // namespace ondulor
