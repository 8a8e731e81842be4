#pragma once
// The title screen: switches to graphics, loads the fonts and the digit
// glyphs, builds the title page from the three pictures of the picture file
// on both pages, and animates two bodies circling a nucleus until a key is
// pressed.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/key_source.h"
#include "shell/digit_glyphs.h"
#include "shell/graphics.h"

namespace ondulor {

inline constexpr std::string_view picture_file_name = "fign";
inline constexpr std::size_t picture_record_bytes = 1100;
inline constexpr std::string_view title_banner = "Program  << O N D L >>  Version 3.2 ";

// The title line, cut into the four pieces that appear one after the other
// while the page is built, each with the x where it begins (y = 43). The two
// marks drawn over the fifth cell of the third piece turn its "o" into "ö".
struct TitlePiece {
    std::int16_t x;
    std::string_view text;
};
inline constexpr std::array<TitlePiece, 4> title_pieces = {{
    {144, " Ondulor"},
    {208, ": solving the "},
    {320, "Schrodinger eq"},
    {432, "uation"},
}};

// One picture record as read from the picture file; empty (size 0) when missing.
struct TitlePicture {
    std::array<std::uint8_t, picture_record_bytes> bytes{};
    std::size_t size = 0;
};

// The orbit curves, 200 screen points each, and their scale.
struct TitleOrbits {
    std::array<ScreenPoint, 200> orbit_a{};
    std::array<ScreenPoint, 200> orbit_b{};
    float m_x = 0.0f;
    float m_y = 0.0f;
};
TitleOrbits make_title_orbits();

// The screen point of orbit parameter theta on orbit A (sign +1) or B (−1).
ScreenPoint orbit_point(const TitleOrbits& orbits, float theta, int sign);

// The line style of animation frame n (1 … 8): dashes shift every four frames.
std::uint16_t title_frame_style(int n);

// Returns when a key was pressed or the pointer pressed on the page (the key
// is taken), or at once when the keyboard is gone.
void show_title(GraphicsSurface& g, KeySource& keys, DigitGlyphs& glyphs);

}  // namespace ondulor
