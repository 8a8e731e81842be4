#pragma once
// Small fixtures shared by the tests of the platform and everything above
// it: a key source fed from a list, pixel assertions, a font whose glyphs
// show their own codes, and the data files of the build.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/data_files.h"
#include "platform/font_file.h"
#include "platform/key_source.h"
#include "platform/raster.h"

namespace ondulor::testing {

struct Rect {
    int x1, y1, x2, y2;
};


// Keys handed out one per poll; then no key, or Esc forever when asked.
class ListKeys : public KeySource {
public:
    ListKeys(std::initializer_list<std::uint16_t> words, bool esc_when_done = true)
        : words_(words), esc_when_done_(esc_when_done) {}
    explicit ListKeys(const std::vector<std::uint16_t>& words, bool esc_when_done = true)
        : words_(words.begin(), words.end()), esc_when_done_(esc_when_done) {}
    std::optional<std::uint16_t> poll() override {
        ++polls;
        if (!words_.empty()) {
            const std::uint16_t word = words_.front();
            words_.pop_front();
            return word;
        }
        if (esc_when_done_) return key_word::esc;
        return std::nullopt;
    }
    long polls = 0;

private:
    std::deque<std::uint16_t> words_;
    bool esc_when_done_;
};

// Every pixel of page `page` inside r has colour c.
inline ::testing::AssertionResult all_pixels(const Raster& raster, int page, Rect r, int c) {
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x)
            if (raster.page_pixel(page, x, y) != c)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                                     << raster.page_pixel(page, x, y) << ", want " << c;
    return ::testing::AssertionSuccess();
}

// No pixel of the page outside r differs from colour c.
inline ::testing::AssertionResult outside_is(const Raster& raster, int page, Rect r, int c) {
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            if (x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2) continue;
            if (raster.page_pixel(page, x, y) != c)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") outside is "
                                                     << raster.page_pixel(page, x, y) << ", want " << c;
        }
    return ::testing::AssertionSuccess();
}

// A font whose every character shows its own code in the top row of its
// cell, so that the text on a page can be read back with read_text.
inline std::vector<FontFace> code_font() {
    FontFace face;
    face.name = "codes";
    face.cell_height = 14;
    face.first_char = 1;
    face.char_count = 255;
    face.rows.assign(255 * 14, 0);
    for (int c = 1; c <= 255; ++c) face.rows[static_cast<std::size_t>((c - 1) * 14)] = static_cast<std::uint8_t>(c);
    return {face, face};  // the screen selects the second face
}


// The n characters at (x, y) of a page drawn in the code font; an empty cell reads as NUL.
inline std::string read_text(const Raster& raster, int page, int x, int y, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        int code = 0;
        for (int c = 0; c < 8; ++c)
            if (raster.page_pixel(page, x + 8 * i + c, y) != 0) code |= 0x80 >> c;
        text.push_back(static_cast<char>(code));
    }
    return text;
}

// The data directory of the build, where the generated data files are.
inline DataFiles build_data_files() { return DataFiles{{ONDULOR_TEST_DATA_DIR}}; }

}  // namespace ondulor::testing
