#pragma once
// The picture below the page's own size. Where it is narrower than the page
// (or lower), each of its pixels shows the average colour of the page area
// under it, a box filter over the 16 colours' RGB: a digit's one-pixel stroke
// becomes a fainter stroke instead of vanishing with the column it stood in
// ("0.6" read "0.5" when whole columns were dropped). An axis the picture
// does not shrink keeps the nearest-neighbour rule (picture_scale.h), so a
// picture at least the page's size on both axes is scaled exactly as before.
//
// Blended colours exist only in what the window or the browser shows; the
// pages, snaps, screenshots and recordings keep the 16 colours.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/raster.h"
#include "viewer/page_changes.h"

namespace ondulor {

class AreaScaler {
public:
    // The weight of one whole page pixel along one axis: an output pixel's
    // weights add up to weight_one × weight_one.
    static constexpr int weight_one = 256;

    // A picture w × h pixels (at least 1 × 1); the tables and the rows it
    // works in are made here, never while drawing.
    void resize(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }
    // The picture is smaller than the page along either axis.
    bool blends() const { return w_ < screen_width || h_ < screen_height; }

    // The part of the picture whose pixels cover some of the page rectangle r.
    PageRect covering(const PageRect& r) const;

    // Draws the part `part` of the picture (picture coordinates) into `out`,
    // whose pixel (0, 0) is the picture's top left and whose rows are `pitch`
    // pixels apart; a colour becomes pack(red, green, blue).
    template <typename Pixel, typename Pack>
    void scale(const PagePixels& page, Pack pack, Pixel* out, std::ptrdiff_t pitch, const PageRect& part) {
        forget_rows();  // the page has changed since the last picture
        const Pixel* previous = nullptr;
        for (int j = part.y; j < part.y + part.h; ++j) {
            Pixel* line = out + j * pitch + part.x;
            // Rows that show the same page rows alike (where the picture is taller) are copied.
            if (previous && same_rows(j - 1, j)) {
                std::copy_n(previous, part.w, line);
                previous = line;
                continue;
            }
            previous = line;
            const std::uint16_t* rgb = blend_row(page, j, part.x, part.w);
            for (int i = 0; i < part.w; ++i)
                line[i] = pack(static_cast<std::uint8_t>(rgb[3 * i]), static_cast<std::uint8_t>(rgb[3 * i + 1]),
                               static_cast<std::uint8_t>(rgb[3 * i + 2]));
        }
    }

private:
    // The page pixels one picture pixel covers along an axis, and their weights.
    struct Taps {
        int first = 0;    // the first page pixel
        int count = 0;    // how many
        int weights = 0;  // where their weights begin in the axis's table
    };
    struct Axis {
        std::vector<Taps> taps;
        std::vector<std::uint16_t> weights;
        int most_taps = 1;
        void make(int target, int source);
    };

    void forget_rows();
    bool same_rows(int a, int b) const {
        const Taps& ta = rows_.taps[static_cast<std::size_t>(a)];
        const Taps& tb = rows_.taps[static_cast<std::size_t>(b)];
        return ta.count == 1 && tb.count == 1 && ta.first == tb.first;
    }
    // Picture row j, columns x … x + w − 1, as red, green, blue triples.
    const std::uint16_t* blend_row(const PagePixels& page, int j, int x, int w);
    // Page row y filtered along x for columns x … x + w − 1, from a few kept.
    const std::uint16_t* page_row(const PagePixels& page, int y, int x, int w);

    int w_ = 0;
    int h_ = 0;
    Axis columns_;
    Axis rows_;
    // The 16 colours' channels, red, green and blue of colour c at 3c … 3c + 2.
    static constexpr std::array<std::uint8_t, 48> channels = [] {
        std::array<std::uint8_t, 48> out{};
        for (std::size_t c = 0; c < 16; ++c)
            for (std::size_t k = 0; k < 3; ++k)
                out[3 * c + k] = static_cast<std::uint8_t>(standard_palette[c] >> (16 - 8 * k));
        return out;
    }();
    // Page rows filtered along x (weight_one × the channel), kept in a ring
    // while one part is drawn, as its rows move down the page; and which
    // page row each holds.
    std::vector<std::uint16_t> ring_;
    std::vector<int> ring_row_;
    std::vector<std::uint32_t> sums_;     // one picture row's triples, summed
    std::vector<std::uint16_t> blended_;  // and divided
};

}  // namespace ondulor
