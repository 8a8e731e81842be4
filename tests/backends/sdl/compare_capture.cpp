// compare_capture: reads a captured window (an X window dump, as xwd writes
// it) back into page pixels and compares them with a page PNG (a headless
// snap: of the same screen).
//
//   compare_capture CAPTURE.xwd PAGE.png [SCALED.png]
//   compare_capture --screenshot SHOT.png PAGE.png [CAPTURE.xwd]
//   compare_capture --area CAPTURE.xwd PAGE.png [LOOK.png]
//
// The window shows the page letterboxed at 4:3 and scaled nearest-neighbour,
// so every page pixel covers a block of window pixels. Each page pixel is read
// at the centre of its block, where no renderer's rounding can reach another
// pixel; then every window pixel is checked against the page pixel it stands
// for (or a neighbour, for the rounding at block edges), and the bars outside
// the picture must be black. SCALED.png receives the capture read back, to
// look at when the two differ.
//
// With --screenshot it checks a 4:3 screenshot instead: 1280 × 960 palette
// pixels, each the page pixel that the window's scaling rule maps there; and,
// given the capture of a 1280 × 960 window showing the same page, that the
// window shows exactly the screenshot.
//
// With --area it checks a window whose picture is smaller than the page:
// every pixel the area average of the page under it, within a little.
//
// With --replay-mark DATA_DIR FRAME LAST paused|playing before CAPTURE, the
// page is what a replay shows: the picture with the replay's mark over it,
// drawn in the program's screen font from DATA_DIR.
//
// With --panel LINES before CAPTURE, the window shows the numbers panel of
// LINES lines too, at the place the viewer gives it: outside its box the
// page exactly, inside a framed box of white text on blue (the numbers
// change, so their glyphs are not compared).
//
// Exit status: 0 the window shows exactly the page, 1 it does not, 2 bad input.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "area_average.h"
#include "viewer/letterbox.h"
#include "viewer/picture_scale.h"
#include "headless/png_file.h"
#include "platform/raster.h"
#include "platform/data_files.h"
#include "shell/graphics.h"
#include "viewer/numbers_panel.h"
#include "viewer/replay_mark.h"

namespace {

using namespace ondulor;

struct Capture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row

    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

std::uint32_t big_endian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

// The 8-bit value of the colour component under `mask`.
std::uint32_t component(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1u)) ++shift;
    const std::uint32_t max = mask >> shift;
    return ((pixel & mask) >> shift) * 255u / max;
}

// An X window dump: a header of 25 big-endian words, the window's name, the
// colour map, then the picture in ZPixmap format.
std::optional<Capture> read_xwd(const std::filesystem::path& path, std::string& why) {
    const auto file = read_whole_file(path, std::size_t{64} << 20);
    if (!file || file->size() < 100) {
        why = "cannot read " + path.string();
        return std::nullopt;
    }
    const std::vector<std::uint8_t>& bytes = *file;
    std::array<std::uint32_t, 25> h{};
    for (std::size_t i = 0; i < h.size(); ++i) h[i] = big_endian32(bytes, 4 * i);
    const std::uint32_t header_size = h[0], version = h[1], format = h[2], width = h[4], height = h[5];
    const std::uint32_t byte_order = h[7], bits_per_pixel = h[11], bytes_per_line = h[12];
    const std::uint32_t red_mask = h[14], green_mask = h[15], blue_mask = h[16], colours = h[19];
    constexpr std::uint32_t z_pixmap = 2;
    if (version != 7 || format != z_pixmap || width == 0 || height == 0 || width > 16384 || height > 16384 ||
        (bits_per_pixel != 16 && bits_per_pixel != 24 && bits_per_pixel != 32)) {
        why = path.string() + " is not a true-colour window dump";
        return std::nullopt;
    }
    const std::size_t start = std::size_t{header_size} + std::size_t{colours} * 12;
    if (start + std::size_t{bytes_per_line} * height > bytes.size() || bytes_per_line * 8 < width * bits_per_pixel) {
        why = path.string() + " is cut short";
        return std::nullopt;
    }
    Capture capture;
    capture.width = static_cast<int>(width);
    capture.height = static_cast<int>(height);
    capture.rgb.resize(std::size_t{width} * height);
    const std::size_t pixel_bytes = bits_per_pixel / 8;
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t at = start + y * bytes_per_line + x * pixel_bytes;
            std::uint32_t pixel = 0;
            for (std::size_t b = 0; b < pixel_bytes; ++b) {
                const std::size_t k = byte_order == 0 ? pixel_bytes - 1 - b : b;  // 0: least significant byte first
                pixel = (pixel << 8) | bytes[at + k];
            }
            capture.rgb[y * width + x] = (component(pixel, red_mask) << 16) | (component(pixel, green_mask) << 8) |
                                         component(pixel, blue_mask);
        }
    }
    return capture;
}

// The palette index of a colour, or −1 when it is none of the 16.
int palette_index(std::uint32_t rgb) {
    for (std::size_t i = 0; i < standard_palette.size(); ++i)
        if (standard_palette[i] == rgb) return static_cast<int>(i);
    return -1;
}

int page_value(const PagePixels& page, int x, int y) {
    if (x < 0 || y < 0 || x >= screen_width || y >= screen_height) return -2;
    return page[static_cast<std::size_t>(y * screen_width + x)];
}

// The --screenshot check.
int check_screenshot(int argc, char** argv) {
    constexpr int w = 1280;
    constexpr int h = 960;
    const auto shot = read_png8(argv[2], 4096);
    if (!shot || shot->width != w || shot->height != h || !shot->palette) {
        std::fprintf(stderr, "compare_capture: %s is not a 1280 x 960 palette picture\n", argv[2]);
        return shot ? 1 : 2;
    }
    const auto page = read_page_png(argv[3]);
    if (!page) {
        std::fprintf(stderr, "compare_capture: %s is not a 640 x 350 page picture\n", argv[3]);
        return 2;
    }
    long differences = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int want = page_value(*page, source_of(x, w, screen_width), source_of(y, h, screen_height));
            const int seen = shot->pixels[static_cast<std::size_t>(y * w + x)];
            if (seen != want && differences++ < 5)
                std::fprintf(stderr, "screenshot pixel (%d, %d) is %d, the page pixel there %d\n", x, y, seen, want);
        }
    }
    if (argc == 5) {
        std::string why;
        const auto capture = read_xwd(argv[4], why);
        if (!capture) {
            std::fprintf(stderr, "compare_capture: %s\n", why.c_str());
            return 2;
        }
        if (capture->width != w || capture->height != h) {
            std::fprintf(stderr, "compare_capture: the window is %d x %d, not 1280 x 960\n", capture->width,
                         capture->height);
            return 2;
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int seen = palette_index(capture->at(x, y));
                const int want = shot->pixels[static_cast<std::size_t>(y * w + x)];
                if (seen != want && differences++ < 5)
                    std::fprintf(stderr, "window pixel (%d, %d) shows %06X, the screenshot colour %d\n", x, y,
                                 capture->at(x, y), want);
            }
        }
    }
    if (differences == 0) return 0;
    std::fprintf(stderr, "compare_capture: %ld pixels differ\n", differences);
    return 1;
}

// The --area check: a window whose picture is smaller than the page shows,
// at every pixel, the area average of the page under it (within a little of
// each channel), and black around it. LOOK.png receives the picture's grey
// levels at twice its size, to look at.
int check_area(char** argv, const char* look) {
    constexpr int tolerance = 2;
    std::string why;
    const auto capture = read_xwd(argv[0], why);
    const auto page = read_page_png(argv[1]);
    if (!capture || !page) {
        std::fprintf(stderr, "compare_capture: %s\n", capture ? "the page is not a 640 x 350 picture" : why.c_str());
        return 2;
    }
    const PictureRect r = letterbox(capture->width, capture->height);
    long differences = 0;
    for (int wy = 0; wy < capture->height; ++wy) {
        for (int wx = 0; wx < capture->width; ++wx) {
            const bool inside = wx >= r.x && wx < r.x + r.w && wy >= r.y && wy < r.y + r.h;
            const std::uint32_t want = inside ? area_average(*page, wx - r.x, wy - r.y, r.w, r.h) : 0;
            const std::uint32_t seen = capture->at(wx, wy);
            int most = 0;
            for (int shift : {0, 8, 16})
                most = std::max(most, std::abs(static_cast<int>((seen >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)));
            if (most > tolerance && differences++ < 5)
                std::fprintf(stderr, "window pixel (%d, %d) shows %06X, the page's area there is %06X\n", wx, wy, seen, want);
        }
    }
    if (look) {
        const auto grey = [&](int y, std::span<std::uint8_t> row) {
            for (std::size_t x = 0; x < row.size(); ++x) {
                const std::uint32_t c = capture->at(r.x + static_cast<int>(x) / 2, r.y + y / 2);
                row[x] = static_cast<std::uint8_t>((((c >> 16) & 0xFF) * 3 + ((c >> 8) & 0xFF) * 6 + (c & 0xFF)) / 10);
            }
        };
        if (auto error = write_png8(look, 2 * r.w, 2 * r.h, {}, grey)) std::fprintf(stderr, "compare_capture: %s\n", error->c_str());
    }
    if (differences == 0) return 0;
    std::fprintf(stderr, "compare_capture: %ld window pixels differ from the page's area average (picture %d x %d at %d, %d)\n",
                 differences, r.w, r.h, r.x, r.y);
    return 1;
}

}  // namespace

// The replay's mark over the page, in the screen font the program loads.
bool add_replay_mark(char** args, PagePixels& page) {
    Raster raster;
    std::ostringstream lines;
    Console console(lines);
    const DataFiles files{{std::filesystem::path(args[0])}};
    GraphicsSurface g{raster, console, files};
    load_fonts(g);
    const FontFace* face = raster.selected_font();
    if (!face) {
        std::fprintf(stderr, "compare_capture: no screen font in %s\n", args[0]);
        return false;
    }
    const ReplayMark mark{std::stoul(args[1]), std::stoul(args[2]), std::string_view(args[3]) == "paused"};
    draw_replay_mark(*face, mark, page);
    return true;
}

// The output pixels the numbers panel of `lines` lines covers (empty for 0), and its scale.
struct PanelBox {
    PictureRect box;
    int scale = 1;
};
PanelBox panel_box(int lines, int out_w, int out_h) {
    if (lines <= 0) return {};
    constexpr int screen_cell_h = 14;
    const int w = 8 * panel_columns + 2 * MessagePicture::padding;
    const int h = screen_cell_h * lines + 2 * MessagePicture::padding;
    const MessagePlace place = place_panel(out_w, out_h, w, h);
    return {covered(place, w, h), place.scale};
}

bool inside_box(const PictureRect& b, int x, int y) { return x >= b.x && y >= b.y && x < b.x + b.w && y < b.y + b.h; }

// The panel's box: its outline in the frame colour, within it only the
// background and the ink, and some ink. Returns the pixels that are not so.
long check_panel(const Capture& capture, const PictureRect& box, int scale) {
    long wrong = 0;
    long ink = 0;
    for (int y = box.y; y < box.y + box.h; ++y) {
        for (int x = box.x; x < box.x + box.w; ++x) {
            const int seen = palette_index(capture.at(x, y));
            const bool edge = x < box.x + scale || y < box.y + scale || x >= box.x + box.w - scale || y >= box.y + box.h - scale;
            const bool fits = edge ? seen == MessagePicture::frame
                                   : seen == MessagePicture::background || seen == MessagePicture::ink;
            ink += seen == MessagePicture::ink;
            if (!fits && wrong++ < 5)
                std::fprintf(stderr, "panel pixel (%d, %d) shows %06X\n", x, y, capture.at(x, y));
        }
    }
    if (ink == 0) std::fprintf(stderr, "the panel's box holds no text\n");
    return wrong + (ink == 0 ? 1 : 0);
}

int main(int argc, char** argv) {
    if (argc >= 4 && argc <= 5 && std::string_view(argv[1]) == "--area") return check_area(argv + 2, argc == 5 ? argv[4] : nullptr);
    if (argc >= 4 && argc <= 5 && std::string_view(argv[1]) == "--screenshot") return check_screenshot(argc, argv);
    int panel_lines = 0;
    if (argc >= 5 && std::string_view(argv[1]) == "--panel") {
        panel_lines = std::stoi(argv[2]);
        argv += 2;
        argc -= 2;
    }
    char** mark = nullptr;
    if (argc >= 7 && std::string_view(argv[1]) == "--replay-mark") {
        mark = argv + 2;
        argv += 5;
        argc -= 5;
    }
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: compare_capture [--panel LINES] [--replay-mark DATA_DIR FRAME LAST paused|playing] CAPTURE.xwd PAGE.png [SCALED.png]\n");
        return 2;
    }
    std::string why;
    const auto capture = read_xwd(argv[1], why);
    if (!capture) {
        std::fprintf(stderr, "compare_capture: %s\n", why.c_str());
        return 2;
    }
    auto page = read_page_png(argv[2]);
    if (!page) {
        std::fprintf(stderr, "compare_capture: %s is not a 640 x 350 page picture\n", argv[2]);
        return 2;
    }
    if (mark && !add_replay_mark(mark, *page)) return 2;
    const PictureRect r = letterbox(capture->width, capture->height);
    if (r.w < screen_width || r.h < screen_height) {
        std::fprintf(stderr, "compare_capture: a %d x %d window is too small to show every pixel\n", capture->width,
                     capture->height);
        return 2;
    }

    const PanelBox shown_panel = panel_box(panel_lines, capture->width, capture->height);
    const PictureRect& panel = shown_panel.box;
    const long panel_differences = panel_lines > 0 ? check_panel(*capture, panel, shown_panel.scale) : 0;

    // The page read back at the centre of every pixel's block.
    auto scaled = std::make_unique<PagePixels>();
    long centre_differences = 0;
    for (int y = 0; y < screen_height; ++y) {
        const int wy = r.y + static_cast<int>((2L * y + 1) * r.h / (2L * screen_height));
        for (int x = 0; x < screen_width; ++x) {
            const int wx = r.x + static_cast<int>((2L * x + 1) * r.w / (2L * screen_width));
            if (inside_box(panel, wx, wy)) continue;
            const int seen = palette_index(capture->at(wx, wy));
            (*scaled)[static_cast<std::size_t>(y * screen_width + x)] = static_cast<std::uint8_t>(seen < 0 ? 0 : seen);
            if (seen != page_value(*page, x, y)) {
                if (centre_differences < 5)
                    std::fprintf(stderr, "page pixel (%d, %d): window shows %06X, page has colour %d\n", x, y,
                                 capture->at(wx, wy), page_value(*page, x, y));
                ++centre_differences;
            }
        }
    }
    if (argc == 4) {
        if (const auto error = write_page_png(*scaled, argv[3])) std::fprintf(stderr, "compare_capture: %s\n", error->c_str());
    }

    // Every window pixel: black outside the picture, inside it the page pixel it stands for.
    long window_differences = 0;
    for (int wy = 0; wy < capture->height; ++wy) {
        for (int wx = 0; wx < capture->width; ++wx) {
            if (inside_box(panel, wx, wy)) continue;
            const int seen = palette_index(capture->at(wx, wy));
            const bool inside = wx >= r.x && wx < r.x + r.w && wy >= r.y && wy < r.y + r.h;
            bool fits = false;
            if (!inside) {
                fits = seen == 0;
            } else {
                const int px = static_cast<int>((2L * (wx - r.x) + 1) * screen_width / (2L * r.w));
                const int py = static_cast<int>((2L * (wy - r.y) + 1) * screen_height / (2L * r.h));
                for (int dy = -1; dy <= 1 && !fits; ++dy)
                    for (int dx = -1; dx <= 1 && !fits; ++dx) fits = seen == page_value(*page, px + dx, py + dy);
            }
            if (!fits) {
                if (window_differences < 5)
                    std::fprintf(stderr, "window pixel (%d, %d) shows %06X, %s\n", wx, wy, capture->at(wx, wy),
                                 inside ? "no page pixel near it has that colour" : "outside the picture, not black");
                ++window_differences;
            }
        }
    }

    if (centre_differences == 0 && window_differences == 0 && panel_differences == 0) return 0;
    if (panel_differences > 0) std::fprintf(stderr, "compare_capture: the numbers panel is not where and as it should be\n");
    std::fprintf(stderr, "compare_capture: %ld page pixels and %ld window pixels differ (window %d x %d, picture %d x %d at %d, %d)\n",
                 centre_differences, window_differences, capture->width, capture->height, r.w, r.h, r.x, r.y);
    return 1;
}
