/*
 * Draws lines, boxes, ellipses, text and image blocks as palette indices into whichever of the two
 * pages is active, and passes page, mode and run events on to the observers. Colour, position,
 * line mask and selected font are shared state, read at the moment a drawing call runs. Lines,
 * filled boxes and text branch here between the fast and the general routines, which must leave
 * the same pixels. The public drawing calls raise the active page's generation after writing; the
 * private helpers leave that to their callers.
 */
#include "platform/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/image_block.h"

namespace ondulor {

Raster::Raster() = default;

void Raster::set_graphics_mode(bool on) {
    graphics_mode_ = on;
    for (RasterObserver* o : observers_)
        if (o) o->graphics_mode_changed(on);
}

void Raster::set_active_page(int page) {
    if (page == 0 || page == 1) active_ = page;
}

void Raster::set_visual_page(int page) {
    if (page != 0 && page != 1) return;
    // Observers are told even if this page was already visible, so a repeated call still counts as
    // a flip.
    visual_ = page;
    for (RasterObserver* o : observers_)
        if (o) o->visual_page_changed();
}

void Raster::run_started() {
    for (RasterObserver* o : observers_)
        if (o) o->run_started();
}

void Raster::run_ended() {
    for (RasterObserver* o : observers_)
        if (o) o->run_ended();
}

void Raster::frame_measured(const FrameNumbers& numbers) {
    for (RasterObserver* o : observers_)
        if (o) o->frame_measured(numbers);
}

void Raster::add_observer(RasterObserver* observer) {
    if (!observer) return;
    // Slots are filled from the front without gaps, so the first empty one ends the search: no
    // duplicate can stand behind it. When all four are held by others, the call changes nothing.
    for (RasterObserver*& o : observers_) {
        if (o == observer) return;
        if (!o) {
            o = observer;
            return;
        }
    }
}

void Raster::remove_observer(RasterObserver* observer) {
    // The observers behind the removed one move forward in their order, and the freed tail is
    // emptied; add_observer relies on there being no gaps.
    auto end = std::remove(observers_.begin(), observers_.end(), observer);
    std::fill(end, observers_.end(), nullptr);
}

void Raster::set_observer(RasterObserver* observer) {
    observers_.fill(nullptr);
    add_observer(observer);
}

void Raster::set_color(int colour) { colour_ = colour & 0x0F; }

void Raster::move_to(int x, int y) { position_ = {x, y}; }

void Raster::plot(int x, int y) {
    if (x < 0 || y < 0 || x >= screen_width || y >= screen_height) return;
    pages_[static_cast<std::size_t>(active_)][static_cast<std::size_t>(y * screen_width + x)] =
        static_cast<std::uint8_t>(colour_);
}

void Raster::plot_span(int x1, int x2, int y) {
    if (y < 0 || y >= screen_height) return;
    // A span wholly off the page ends up with x1 > x2 after this clipping, as does an empty one,
    // and nothing is drawn.
    x1 = std::max(x1, 0);
    x2 = std::min(x2, screen_width - 1);
    if (x1 > x2) return;
    auto* row = pages_[static_cast<std::size_t>(active_)].data() + y * screen_width;
    std::fill(row + x1, row + x2 + 1, static_cast<std::uint8_t>(colour_));
}

void Raster::line_to(int x, int y) {
    // When fast_line answers false it has drawn nothing, so general_line can start from the same
    // position_, which moves only after the line is done.
    if (routines_ == DrawingRoutines::general || !fast_line(x, y)) general_line(x, y);
    position_ = {x, y};
    touch();
}

void Raster::general_line(int x, int y) {
    // Bresenham, integer only, so the pixels do not depend on the machine.
    int x0 = position_.x;
    int y0 = position_.y;
    const int dx = std::abs(x - x0);
    const int dy = -std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1;
    const int sy = y0 < y ? 1 : -1;
    // dy is kept negative, so one error term serves both axes and a pass may step in x, in y or in
    // both. From (0, 0) to (3, 1) err starts at 2 and the pixels are (0, 0), (1, 0), (2, 1), (3,
    // 1).
    int err = dx + dy;
    unsigned count = 0;
    for (;;) {
        // count also advances for masked and off-page pixels, so clipping never shifts the
        // pattern. Mask 0xF0F0 draws four pixels, skips four, and so on.
        if ((line_mask_ >> (15 - count % 16)) & 1) plot(x0, y0);
        ++count;
        // Tested after the plot, so a line whose ends coincide still gives one pixel.
        if (x0 == x && y0 == y) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Raster::rectangle(int x1, int y1, int x2, int y2, bool fill) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // A fill ignores the line mask and does not touch the current position.
    if (fill) {
        if (routines_ == DrawingRoutines::fast) {
            fast_fill(x1, y1, x2, y2);
        } else {
            for (int y = std::max(y1, 0); y <= std::min(y2, screen_height - 1); ++y) plot_span(x1, x2, y);
        }
        touch();
        return;
    }
    // The outline is drawn with line_to, which moves the position, so the caller's is put back at
    // the end. The mask pattern starts afresh on each side.
    const RasterPoint saved = position_;
    move_to(x1, y1);
    line_to(x2, y1);
    line_to(x2, y2);
    line_to(x1, y2);
    line_to(x1, y1);
    position_ = saved;
}

void Raster::fill_ellipse(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Pixel centres inside the ellipse whose semi-axes reach the outer edges of
    // the box's border pixels; IEEE arithmetic with sqrt gives the same pixels everywhere.
    const double cx = (x1 + x2) / 2.0;
    const double cy = (y1 + y2) / 2.0;
    // The added half keeps both semi-axes above zero, so a box one pixel high does not divide by
    // zero. For x from 10 to 13 in such a box, cx is 11.5 and a is 2, giving 9.5 to 13.5 and so
    // pixels 10 to 13.
    const double a = (x2 - x1) / 2.0 + 0.5;
    const double b = (y2 - y1) / 2.0 + 0.5;
    for (int y = std::max(y1, 0); y <= std::min(y2, screen_height - 1); ++y) {
        const double v = (y - cy) / b;
        const double t = 1.0 - v * v;
        if (t < 0.0) continue;
        const double half = a * std::sqrt(t);
        // Rounding inwards keeps only pixel centres inside the ellipse. The limits here are the
        // box's; plot_span clips to the page.
        const int left = std::max(x1, static_cast<int>(std::ceil(cx - half)));
        const int right = std::min(x2, static_cast<int>(std::floor(cx + half)));
        plot_span(left, right, y);
    }
    touch();
}

void Raster::clear_active_page() {
    pages_[static_cast<std::size_t>(active_)].fill(0);
    touch();
}

int Raster::pixel(int x, int y) const { return page_pixel(active_, x, y); }

// The page number is cut to its lowest bit, so 2 reads page 0, whereas set_active_page would
// ignore it.
int Raster::page_pixel(int page, int x, int y) const {
    if (x < 0 || y < 0 || x >= screen_width || y >= screen_height) return -1;
    return pages_[static_cast<std::size_t>(page & 1)][static_cast<std::size_t>(y * screen_width + x)];
}

void Raster::put_image(int x, int y, std::span<const std::uint8_t> block, ImageTransfer transfer) {
    const ImageSize size = image_block_dimensions(block);
    auto& target = pages_[static_cast<std::size_t>(active_)];
    for (int row = 0; row < size.height; ++row) {
        const int py = y + row;
        if (py < 0 || py >= screen_height) continue;
        for (int col = 0; col < size.width; ++col) {
            const int px = x + col;
            if (px < 0 || px >= screen_width) continue;
            const auto colour = static_cast<std::uint8_t>(image_block_pixel(block, col, row));
            std::uint8_t& dst = target[static_cast<std::size_t>(py * screen_width + px)];
            // The palette indices are combined, not their RGB values: 5 onto 3 gives 7 with OR and
            // 6 with XOR. Colour 0 changes nothing, and the same block placed twice with XOR
            // restores the page.
            dst = transfer == ImageTransfer::bitwise_or ? (dst | colour) : (dst ^ colour);
        }
    }
    touch();
}

int Raster::register_fonts(std::span<const FontFace> faces) {
    // selected_ is an index and stays valid when the vector grows; a pointer obtained earlier from
    // selected_font may not.
    fonts_.insert(fonts_.end(), faces.begin(), faces.end());
    return fonts_.empty() ? -1 : static_cast<int>(fonts_.size());
}

void Raster::unregister_fonts() {
    fonts_.clear();
    selected_ = -1;
}

int Raster::select_font(std::string_view options) {
    // Only the face-number option is understood; the screen uses nothing else.
    int number = 0;
    bool seen_n = false;
    bool seen_digit = false;
    for (const char c : options) {
        if (c == ' ') continue;
        if (!seen_n) {
            if (c != 'n' && c != 'N') return -1;
            seen_n = true;
        } else if (c >= '0' && c <= '9' && number < 1000) {
            // The test against 1000 bounds the number at 9999, so a long run of digits is refused
            // before it can overflow. Blanks may stand between digits: "n 1 2" means face 12.
            number = number * 10 + (c - '0');
            seen_digit = true;
        } else {
            return -1;
        }
    }
    // A refused option leaves the earlier selection in place.
    if (!seen_digit || number < 1 || number > static_cast<int>(fonts_.size())) return -1;
    selected_ = number - 1;
    return selected_;
}

const FontFace* Raster::selected_font() const {
    return selected_ >= 0 ? &fonts_[static_cast<std::size_t>(selected_)] : nullptr;
}

void Raster::out_text(std::string_view text) {
    const FontFace* face = selected_font();
    if (face && routines_ == DrawingRoutines::fast) {
        fast_text(*face, text);
    } else {
        general_text(face, text);
    }
    touch();
}

// fast_text also calls this, one character at a time, for glyphs near the page's edge, so the
// position must be advanced here.
void Raster::general_text(const FontFace* face, std::string_view text) {
    const int advance = face ? face->cell_width : 8;
    for (const char ch : text) {
        if (face) {
            const int code = static_cast<unsigned char>(ch);
            for (int r = 0; r < face->cell_height; ++r) {
                const std::uint8_t bits = face->row_bits(code, r);
                if (bits == 0) continue;
                // Eight columns are tested whatever the cell width, which sets only the advance.
                for (int c = 0; c < 8; ++c)
                    if ((bits >> (7 - c)) & 1) plot(position_.x + c, position_.y + r);
            }
        }
        position_.x += advance;
    }
}

}  // namespace ondulor
