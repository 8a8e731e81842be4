/*
 * Turns text into a small framed picture of palette values, and works out where such a picture
 * lies over a letterboxed page. draw_message sizes the box from its text and paints it before
 * draw_line sets the ink. Placement needs only sizes: margin_place looks for room in a black bar,
 * and place_message otherwise falls back on a page row given by its caller, such as the one
 * quiet_band finds. No state is kept between calls.
 */
#include "viewer/message_overlay.h"

#include <algorithm>
#include <array>
#include <optional>

namespace ondulor {

namespace {

// Sets ink pixels only, so the box must be painted first. Bit 0x80 is the leftmost column of a
// cell: for k = 2, bit 0x20 lands at x = 4 + 16 + 2 = 22.
void draw_line(const FontFace& face, std::string_view line, int top, MessagePicture& out) {
    const int cell_h = std::clamp(face.cell_height, 1, 16);
    for (std::size_t k = 0; k < line.size(); ++k) {
        // Through unsigned char, so that codes above 127 do not turn negative where char is
        // signed.
        const int c = static_cast<unsigned char>(line[k]);
        for (int r = 0; r < cell_h; ++r) {
            const std::uint8_t bits = face.row_bits(c, r);
            for (int b = 0; b < 8; ++b) {
                if (!(bits & (0x80 >> b))) continue;
                const int x = MessagePicture::padding + static_cast<int>(k) * 8 + b;
                out.pixels[static_cast<std::size_t>((top + r) * MessagePicture::max_w + x)] = MessagePicture::ink;
            }
        }
    }
}

}  // namespace

void draw_message(const FontFace& face, std::string_view text, MessagePicture& out) {
    std::array<std::string_view, MessagePicture::most_lines> lines{};
    std::size_t count = 0;
    std::size_t longest = 0;
    while (count < lines.size()) {
        const std::size_t end = text.find('\n');
        // Without a further '\n', end is npos, the largest size_t, so the minimum is longest_text
        // and substr stops at the end of the text.
        const std::string_view line = text.substr(0, std::min<std::size_t>(end, MessagePicture::longest_text));
        lines[count++] = line;
        longest = std::max(longest, line.size());
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    // The same clamp as in draw_line; max_h allows 16 rows a line, so most_lines lines still fit
    // the pixel array.
    const int cell_h = std::clamp(face.cell_height, 1, 16);
    out.w = 8 * static_cast<int>(longest) + 2 * MessagePicture::padding;
    out.h = cell_h * static_cast<int>(count) + 2 * MessagePicture::padding;
    for (int y = 0; y < out.h; ++y) {
        for (int x = 0; x < out.w; ++x) {
            const bool edge = x == 0 || y == 0 || x == out.w - 1 || y == out.h - 1;
            out.pixels[static_cast<std::size_t>(y * MessagePicture::max_w + x)] =
                edge ? MessagePicture::frame : MessagePicture::background;
        }
    }
    for (std::size_t i = 0; i < count; ++i)
        draw_line(face, lines[i], MessagePicture::padding + static_cast<int>(i) * cell_h, out);
}

// A picture of 1280 × 960 starts at 3; a message 616 wide would take 1848 columns, so it drops to
// 2 (1232). Scale 1 stays even if the message is wider.
int message_scale(const PictureRect& picture, int message_w) {
    // About one and a half times the height of a line of the page at any size.
    int scale = std::max(1, picture.h / 300);
    while (scale > 1 && message_w * scale > picture.w) --scale;
    return scale;
}

namespace {

// The place in the margin, top bar or left bar, at the largest scale up to
// `scale` that fits; nothing when none does.
std::optional<MessagePlace> margin_place(const PictureRect& r, int out_w, int message_w, int message_h, int scale) {
    for (int s = scale; s >= 1; --s) {
        const int w = message_w * s;
        const int h = message_h * s;
        if (r.y >= h && w <= out_w) return MessagePlace{std::max(0, (out_w - w) / 2), (r.y - h) / 2, s};
        // In a 1920 × 1080 window the left bar is 240 wide: a 128 × 22 message is too wide at 3
        // and 2 (384, 256) and goes in at 1, at x = 56, y = 124.
        if (r.x >= w) return MessagePlace{(r.x - w) / 2, r.y + std::max(0, r.h / 8 - h / 2), s};
    }
    return std::nullopt;
}

}  // namespace

// Runs the same search from the same scale as place_message, so the two agree.
bool message_in_margin(int out_w, int out_h, int message_w, int message_h) {
    const PictureRect r = letterbox(out_w, out_h);
    return margin_place(r, out_w, message_w, message_h, message_scale(r, message_w)).has_value();
}

MessagePlace place_message(int out_w, int out_h, int message_w, int message_h, int band_row) {
    const PictureRect r = letterbox(out_w, out_h);
    const int scale = message_scale(r, message_w);
    if (const auto margin = margin_place(r, out_w, message_w, message_h, scale)) return *margin;
    MessagePlace place;
    place.scale = scale;
    place.x = r.x + std::max(0, (r.w - message_w * scale) / 2);
    // Rounded up, so that no window row of the message shows the page row above the band.
    const int y = static_cast<int>((static_cast<long>(band_row) * r.h + screen_height - 1) / screen_height);
    // A band too low for the scaled message is pulled up until its bottom meets the picture's.
    place.y = r.y + std::max(0, std::min(y, r.h - message_h * scale));
    return place;
}

int quiet_band(const PagePixels& page, int w, int h, int from_row) {
    from_row = std::clamp(from_row, first_message_row, last_message_row);
    w = std::clamp(w, 1, screen_width);
    // At least one whole band fits after this clamp, so the search below measures one.
    h = std::clamp(h, 1, last_message_row - from_row + 1);
    const int x0 = (screen_width - w) / 2;
    // What each row holds inside the band's columns, then a sliding sum.
    std::array<int, screen_height> row_count{};
    for (int y = from_row; y <= last_message_row; ++y) {
        const std::uint8_t* row = page.data() + static_cast<std::ptrdiff_t>(y) * screen_width + x0;
        row_count[static_cast<std::size_t>(y)] =
            static_cast<int>(std::count_if(row, row + w, [](std::uint8_t v) { return (v & 0x0F) != 0; }));
    }
    int best_row = from_row;
    long best = -1;
    long sum = 0;
    for (int y = from_row; y <= last_message_row; ++y) {
        sum += row_count[static_cast<std::size_t>(y)];
        const int top = y - h + 1;
        if (top < from_row) continue;
        // With h = 22 from row 60, the band ending at row 82 starts at 61, so row 60 leaves the
        // sum.
        if (top > from_row) sum -= row_count[static_cast<std::size_t>(top - 1)];
        // Strictly less, so the topmost of equally filled bands wins; -1 marks that none is
        // measured yet.
        if (best < 0 || sum < best) {
            best = sum;
            best_row = top;
            if (best == 0) break;  // the first empty band from the top
        }
    }
    return best_row;
}

}  // namespace ondulor
