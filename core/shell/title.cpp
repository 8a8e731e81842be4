/*
 * Builds the title page step by step, then animates it until input arrives or the keyboard is
 * gone. The pictures are read first, because each build step places them by index and takes
 * positions from the second one's first byte. The orbit scale is also worked out once and then
 * shared by the drawn curves, the nucleus and the moving bodies, so all three line up. Building
 * and animation both draw on the hidden page; the animation repaints only an inner rectangle, so
 * the border and title line built earlier stay on both pages.
 */
#include "shell/title.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/data_files.h"
#include "platform/image_block.h"
#include "shell/keyboard.h"

namespace ondulor {

namespace {

// Added after scaling. The orbits' centre lies another orbit_half right and down, at (320, 131).
constexpr int orbit_x0 = 270;
constexpr int orbit_y0 = 81;
constexpr float orbit_half = 50.0f;

std::int16_t nearest(float v) { return static_cast<std::int16_t>(std::lround(v)); }

// Reads the three pictures; says in one console line what is missing.
std::array<TitlePicture, 3> read_pictures(GraphicsSurface& g) {
    std::array<TitlePicture, 3> pictures{};
    const auto check = [](std::span<const std::uint8_t> bytes) {
        return image_records_fault(bytes, picture_record_bytes, 3, screen_width, screen_height);
    };
    const auto chosen = choose_data_file(g.files, picture_file_name, 1 << 16, check, g.console).file;
    if (chosen) {
        for (std::size_t r = 0; r < 3; ++r) {
            const std::size_t start = r * picture_record_bytes;
            // The last record may be short: in a file of 3000 bytes the third starts at 2200 and
            // has 800. The subtraction is unsigned, so it relies on an accepted file reaching the
            // start of each record.
            const std::size_t length = std::min(chosen->bytes.size() - start, picture_record_bytes);
            std::copy_n(chosen->bytes.begin() + static_cast<std::ptrdiff_t>(start), length, pictures[r].bytes.begin());
            pictures[r].size = length;
        }
        return pictures;
    }
    // No sound file: the whole pictures of the first one found are shown.
    const auto path = find_data_file(g.files, picture_file_name);
    if (!path) {
        g.console.line("title pictures not shown: cannot find the picture file fign");
        return pictures;
    }
    int complete = 0;
    for (int r = 1; r <= 3; ++r) {
        const auto record = read_record(*path, picture_record_bytes, r);
        // A record cut short before the end of its picture is left out whole.
        if (!record || image_block_fault(*record, screen_width, screen_height)) continue;
        // Each picture keeps the slot of its record number, so a bad second record leaves slot 1
        // empty and the third picture still lands in slot 2.
        TitlePicture& p = pictures[static_cast<std::size_t>(r - 1)];
        std::copy(record->begin(), record->end(), p.bytes.begin());
        p.size = record->size();
        ++complete;
    }
    if (complete < 3)
        g.console.line("title pictures incomplete: fign holds " + std::to_string(complete) + " of its 3 pictures");
    return pictures;
}

void place(GraphicsSurface& g, const TitlePicture& picture, int x) {
    // A missing picture is skipped here, so the page is still built with its border and title
    // text.
    if (picture.size == 0) return;
    g.raster.put_image(x, 100, std::span(picture.bytes.data(), picture.size), ImageTransfer::bitwise_xor);
}

void draw_title_piece(GraphicsSurface& g, std::size_t k) {
    set_color(g, 15);
    move_to(g, title_pieces[k].x, 43);
    draw_text(g, title_pieces[k].text, static_cast<std::int16_t>(title_pieces[k].text.size()));
}

// One step of the page building, on the page that is not shown.
void build_step(GraphicsSurface& g, int step, const std::array<TitlePicture, 3>& pictures) {
    // w: the low byte of the second picture's width, taken as signed.
    const auto w = static_cast<std::int8_t>(pictures[1].bytes[0]);
    switch (step) {
        case 1:
            set_color(g, 11);
            rectangle(g, 2, 22, 638, 348, false);
            rectangle(g, 4, 24, 636, 346, false);
            break;
        case 2:
            place(g, pictures[0], 45);
            draw_title_piece(g, 0);
            break;
        case 3:
            place(g, pictures[1], 65 + w);
            draw_title_piece(g, 1);
            break;
        case 4: {
            // With w = 40 the picture lands at 575 - 80 = 495. The cast wraps from w = 64 on,
            // where 128 becomes -128.
            const auto two_w = static_cast<std::int8_t>(2 * w);  // formed as a signed byte
            place(g, pictures[1], 575 - two_w);
            draw_title_piece(g, 2);
            set_color(g, 15);
            // Cells are 8 pixels wide, so the fifth cell of the piece at 320 covers 352 to 359,
            // and both marks fall inside it.
            move_to(g, 353, 43);
            line_to(g, 354, 43);
            move_to(g, 356, 43);
            line_to(g, 357, 43);
            break;
        }
        case 5:
            place(g, pictures[2], 595 - w);
            draw_title_piece(g, 3);
            break;
        default:
            break;
    }
}

constexpr ScreenPoint dashed_frame[5] = {{172, 223}, {172, 332}, {473, 332}, {473, 223}, {172, 223}};

}  // namespace

// Takes two passes, because orbit_point divides by m_x and m_y and needs the final maxima. m_x
// leaves out the factor 2 that orbit_point applies to x, so the curves reach about 100 pixels
// sideways but only 50 up and down.
TitleOrbits make_title_orbits() {
    TitleOrbits orbits;
    const float h = 6.28f / 199.0f;
    for (int i = 1; i <= 200; ++i) {
        const float t = static_cast<float>(i - 1) * h;
        orbits.m_x = std::max(orbits.m_x, std::cos(t + 2.0f));
        orbits.m_y = std::max(orbits.m_y, 2.0f * std::sin(t));
    }
    for (int i = 1; i <= 200; ++i) {
        const float t = static_cast<float>(i - 1) * h;
        orbits.orbit_a[static_cast<std::size_t>(i - 1)] = orbit_point(orbits, t, +1);
        orbits.orbit_b[static_cast<std::size_t>(i - 1)] = orbit_point(orbits, t, -1);
    }
    return orbits;
}

// For theta 0 and sign +1, x is 2·cos 2 = -0.83; with m_x near 1 this gives 50·0.17 = 8, so the
// point is (278, 131).
ScreenPoint orbit_point(const TitleOrbits& orbits, float theta, int sign) {
    const float x = 2.0f * std::cos(theta + static_cast<float>(sign) * 2.0f);
    const float y = 2.0f * std::sin(theta);
    return {static_cast<std::int16_t>(nearest(orbit_half / orbits.m_x * (x + orbits.m_x)) + orbit_x0),
            static_cast<std::int16_t>(nearest(orbit_half / orbits.m_y * (y + orbits.m_y)) + orbit_y0)};
}

std::uint16_t title_frame_style(int n) { return n <= 4 ? 0x0F0F : 0xF0F0; }

void show_title(GraphicsSurface& g, KeySource& keys, DigitGlyphs& glyphs) {
    graphics_on(g);
    load_fonts(g);
    // The first digit loads the glyph file, on a page that is cleared again at once.
    set_active_page(g, 1);
    draw_glyph(g, glyphs, '1', 1, 1);
    clear_screen(g);
    set_active_page(g, 0);
    const std::array<TitlePicture, 3> pictures = read_pictures(g);
    const TitleOrbits orbits = make_title_orbits();

    // Every step is drawn on both pages, each time on the one not shown.
    for (int step = 1; step <= 5; ++step) {
        for (std::int16_t page = 0; page <= 1; ++page) {
            set_visual_page(g, static_cast<std::int16_t>(1 - page));
            set_active_page(g, page);
            // Each page must get each step exactly once: the pictures are combined by XOR, and a
            // second pass would erase them.
            build_step(g, step, pictures);
        }
    }

    // The image of x = y = 0 under the mapping in orbit_point, the common centre of both orbits.
    const ScreenPoint nucleus{static_cast<std::int16_t>(nearest(orbit_half / orbits.m_x * orbits.m_x) + orbit_x0),
                              static_cast<std::int16_t>(nearest(orbit_half / orbits.m_y * orbits.m_y) + orbit_y0)};
    float theta1 = 0.0f;
    float theta2 = 1.5f;
    int n = 0;
    std::int16_t v = 0;
    for (;;) {
        ++n;
        // Shows the frame finished in the previous pass, then turns to the other page for drawing.
        set_visual_page(g, v);
        v = static_cast<std::int16_t>(1 - v);
        set_active_page(g, v);

        set_color(g, 0);
        // Wipes the last frame drawn on this page. Whatever moves or changes must stay inside this
        // rectangle, or it would leave traces.
        rectangle(g, 169, 65, 474, 333, true);
        set_line_style(g, title_frame_style(n));
        // Reset only after the style is taken, so n runs from 1 to 8.
        if (n == 8) n = 0;
        set_color(g, 14);
        polyline(g, dashed_frame);
        // Without this the orbit curves would be dashed too.
        set_line_style(g, solid_line);
        set_color(g, 12);
        move_to(g, 180, 230);
        draw_text(g, title_banner, static_cast<std::int16_t>(title_banner.size()));
        set_color(g, 9);
        polyline(g, orbits.orbit_a);
        polyline(g, orbits.orbit_b);
        fill_circle(g, nucleus.x, nucleus.y, 8, 15);
        const ScreenPoint body1 = orbit_point(orbits, theta1, +1);
        const ScreenPoint body2 = orbit_point(orbits, theta2, -1);
        fill_circle(g, body1.x, body1.y, 6, 12);
        fill_circle(g, body2.x, body2.y, 6, 12);

        // Each body moves a fixed number of pixels along its orbit per frame.
        const float scale_x = orbit_half / orbits.m_x;
        const float scale_y = orbit_half / orbits.m_y;
        const float s1x = scale_x * 2.0f * std::sin(theta1 + 2.0f);
        const float s1y = scale_y * 2.0f * std::cos(theta1);
        // The root is the body's speed in pixels per radian, so dividing by it gives a 3 pixel
        // step: at 100 pixels per radian, theta grows by 0.03. It cannot be zero, since the sine
        // and cosine never vanish together with the offset of 2.
        theta1 += 3.0f / std::sqrt(s1x * s1x + s1y * s1y);
        const float s2x = scale_x * 2.0f * std::sin(theta2 - 2.0f);
        const float s2y = scale_y * 2.0f * std::cos(theta2);
        theta2 += 4.0f / std::sqrt(s2x * s2x + s2y * s2y);

        // A click or tap anywhere on the title goes on as a key does.
        std::int16_t scan_code = 0;
        std::int16_t ascii = 0;
        PagePoint where;
        read_input_nowait(keys, scan_code, ascii, where);
        if (scan_code != 0 || ascii != 0) {
            clear_screen(g);
            return;
        }
        // Checked after the input, so a key already delivered still counts. Without this exit the
        // loop would never end once the keyboard is gone.
        if (keys.gone()) return;
    }
}

}  // namespace ondulor
