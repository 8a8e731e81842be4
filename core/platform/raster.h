#pragma once
// The raster service: the 640 × 350, 16-colour display with two pages that
// the drawing layer draws on. It is our own, in memory and deterministic: the
// same calls give the same pixels on every machine. Back ends (window,
// headless) only look at its pages; they never draw.
//
// Every primitive is clipped to the page: coordinates outside 0 … 639,
// 0 … 349 are legal and simply draw nothing there.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "numerics/frame_numbers.h"
#include "platform/font_file.h"

namespace ondulor {

inline constexpr int screen_width = 640;
inline constexpr int screen_height = 350;
inline constexpr int page_count = 2;

// The standard 16-colour palette as 0xRRGGBB, index = pixel value.
inline constexpr std::array<std::uint32_t, 16> standard_palette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

enum class ImageTransfer { bitwise_or, bitwise_xor };

// How lines, filled rectangles and text are drawn. The fast routines (runs,
// unclipped lines, whole glyph rows, fills a row at a time) give exactly the
// general routines' pixels; the general ones, one pixel at a time and clipped
// per pixel, stay as their reference for tests and benchmarks.
enum class DrawingRoutines { fast, general };

struct RasterPoint {
    int x = 0;
    int y = 0;
};

// One page: 640 × 350 palette indices, row by row from the top.
using PagePixels = std::array<std::uint8_t, screen_width * screen_height>;

// Back ends learn here when the picture they show may have changed, and
// where a run begins and ends (a window keeps a run's pictures to replay
// them, a recorder writes them into an animation).
class RasterObserver {
public:
    virtual ~RasterObserver() = default;
    virtual void visual_page_changed() {}
    virtual void graphics_mode_changed(bool /*graphics*/) {}
    // The next flip shows the first picture of a run.
    virtual void run_started() {}
    // The run is left; what is flipped from here on belongs to no run.
    virtual void run_ended() {}
    // The numbers of the frame just drawn on the hidden page: the next flip
    // shows that frame (the run's first picture has frame 0).
    virtual void frame_measured(const FrameNumbers& /*numbers*/) {}
};

class Raster {
public:
    Raster();

    void set_drawing_routines(DrawingRoutines routines) { routines_ = routines; }
    DrawingRoutines drawing_routines() const { return routines_; }

    // Mode. Drawing works in either mode; back ends show pages only in graphics mode.
    void set_graphics_mode(bool on);
    bool graphics_mode() const { return graphics_mode_; }

    // Pages. Values other than 0 and 1 are ignored.
    void set_active_page(int page);
    void set_visual_page(int page);
    int active_page() const { return active_; }
    int visual_page() const { return visual_; }

    // Colour (0–15; higher values are taken modulo 16), position, line mask.
    void set_color(int colour);
    int color() const { return colour_; }
    void move_to(int x, int y);
    RasterPoint position() const { return position_; }
    void set_line_mask(std::uint16_t mask) { line_mask_ = mask; }
    std::uint16_t line_mask() const { return line_mask_; }

    // A line from the current position to (x, y), both ends drawn; the mask's
    // most significant bit decides the first pixel, and the pattern starts
    // afresh with every line. (x, y) becomes the current position.
    void line_to(int x, int y);
    // Corners inclusive, in either order; the outline follows the line mask.
    void rectangle(int x1, int y1, int x2, int y2, bool fill);
    // The filled ellipse inscribed in the box (x1, y1)–(x2, y2), corners inclusive.
    void fill_ellipse(int x1, int y1, int x2, int y2);
    void clear_active_page();

    // Colour of a pixel of the active page, or −1 outside the page.
    int pixel(int x, int y) const;
    int page_pixel(int page, int x, int y) const;
    const PagePixels& page(int page) const { return pages_[static_cast<std::size_t>(page & 1)]; }
    // Raised by every change of a page; back ends compare it to redraw only when needed.
    std::uint64_t page_generation(int page) const { return generation_[static_cast<std::size_t>(page & 1)]; }

    // Places a stored image block (image_block.h) with its top-left corner at (x, y).
    void put_image(int x, int y, std::span<const std::uint8_t> block, ImageTransfer transfer);

    // Fonts: registering returns the number of faces registered in all, or −1
    // when none could be registered. A face is selected by an option string
    // "nK" (the K-th registered face; blanks are ignored); the result is the
    // face's index or −1.
    int register_fonts(std::span<const FontFace> faces);
    void unregister_fonts();
    int select_font(std::string_view options);
    bool font_selected() const { return selected_ >= 0; }
    const FontFace* selected_font() const;

    // Text in the selected font at the current position, in the current colour,
    // over what is there; the position advances by one cell per character.
    // Without a selected font nothing is drawn but the position still advances.
    void out_text(std::string_view text);

    // The time loop marks a run's start and end for the observers, and
    // hands them each frame's numbers.
    void run_started();
    void run_ended();
    void frame_measured(const FrameNumbers& numbers);

    // Observers are told in the order they were added; a few at most.
    void add_observer(RasterObserver* observer);
    void remove_observer(RasterObserver* observer);
    // Makes `observer` the only one (nullptr: none).
    void set_observer(RasterObserver* observer);

private:
    void plot(int x, int y);
    void plot_span(int x1, int x2, int y);
    void general_line(int x, int y);
    void general_text(const FontFace* face, std::string_view text);
    // The fast routines (raster_fast.cpp). fast_line draws from the current
    // position and answers false, drawing nothing, for a line it leaves to
    // general_line: one with an end off the page.
    bool fast_line(int x, int y);
    void fast_fill(int x1, int y1, int x2, int y2);
    void fast_text(const FontFace& face, std::string_view text);
    void touch() { ++generation_[static_cast<std::size_t>(active_)]; }

    std::array<PagePixels, page_count> pages_{};
    DrawingRoutines routines_ = DrawingRoutines::fast;
    std::array<std::uint64_t, page_count> generation_{};
    bool graphics_mode_ = false;
    int active_ = 0;
    int visual_ = 0;
    int colour_ = 15;
    RasterPoint position_{};
    std::uint16_t line_mask_ = 0xFFFF;
    std::vector<FontFace> fonts_;
    int selected_ = -1;
    static constexpr std::size_t max_observers = 4;
    std::array<RasterObserver*, max_observers> observers_{};
};

}  // namespace ondulor
