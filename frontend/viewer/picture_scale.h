#pragma once
// The window's nearest-neighbour rule: each window pixel of the picture shows
// the page pixel under its centre. Columns come from a table and window rows
// that show the same page row are copied, so scaling costs one table look-up
// per pixel of the distinct rows. The window draws with it where it scales
// the page itself, and the 4:3 screenshots are made with it, so that they
// look exactly like the screen.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/raster.h"
#include "viewer/page_changes.h"

namespace ondulor {

// The page column (or row) that window column (or row) i of a picture
// `target` pixels across shows, of `source` page pixels.
constexpr int source_of(int i, int target, int source) {
    return static_cast<int>((2L * i + 1) * source / (2L * target));
}

class PictureScaler {
public:
    // A picture w × h pixels (at least 1 × 1).
    void resize(int w, int h) {
        w_ = std::max(w, 1);
        h_ = std::max(h, 1);
        columns_.resize(static_cast<std::size_t>(w_));
        rows_.resize(static_cast<std::size_t>(h_));
        for (int i = 0; i < w_; ++i) columns_[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(source_of(i, w_, screen_width));
        for (int j = 0; j < h_; ++j) rows_[static_cast<std::size_t>(j)] = static_cast<std::uint16_t>(source_of(j, h_, screen_height));
    }
    int width() const { return w_; }
    int height() const { return h_; }

    // The part of the picture that shows the page rectangle r.
    PageRect covering(const PageRect& r) const {
        const auto x0 = std::lower_bound(columns_.begin(), columns_.end(), r.x) - columns_.begin();
        const auto x1 = std::upper_bound(columns_.begin(), columns_.end(), r.x + r.w - 1) - columns_.begin();
        const auto y0 = std::lower_bound(rows_.begin(), rows_.end(), r.y) - rows_.begin();
        const auto y1 = std::upper_bound(rows_.begin(), rows_.end(), r.y + r.h - 1) - rows_.begin();
        return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    }

    // Draws the part `part` of the picture (picture coordinates) into `out`,
    // whose pixel (0, 0) is the picture's top left and whose rows are `pitch`
    // pixels apart; a page value v becomes colours[v].
    template <typename Pixel>
    void scale(const PagePixels& page, const std::array<Pixel, 16>& colours, Pixel* out, std::ptrdiff_t pitch,
               const PageRect& part) const {
        const Pixel* previous = nullptr;
        for (int j = part.y; j < part.y + part.h; ++j) {
            Pixel* line = out + j * pitch + part.x;
            if (previous && rows_[static_cast<std::size_t>(j)] == rows_[static_cast<std::size_t>(j - 1)]) {
                std::memcpy(line, previous, static_cast<std::size_t>(part.w) * sizeof(Pixel));
            } else {
                scale_line(page, colours, line, j, part.x, part.w);
            }
            previous = line;
        }
    }

    // Picture row j, columns x … x + w − 1, into line[0 … w − 1].
    template <typename Pixel>
    void scale_line(const PagePixels& page, const std::array<Pixel, 16>& colours, Pixel* line, int j, int x,
                    int w) const {
        const std::uint8_t* source = page.data() + static_cast<std::ptrdiff_t>(rows_[static_cast<std::size_t>(j)]) * screen_width;
        const std::uint16_t* column = columns_.data() + x;
        for (int i = 0; i < w; ++i) line[i] = colours[source[column[i]] & 0x0F];
    }

private:
    int w_ = 0;
    int h_ = 0;
    std::vector<std::uint16_t> columns_;
    std::vector<std::uint16_t> rows_;
};

}  // namespace ondulor
