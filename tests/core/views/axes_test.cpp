/*
 * Checks how digits, numbers and graph axes are drawn, by the pixels they leave and the messages
 * on the console. GlyphDirectory supplies a glyph file with one solid colour for each digit, and a
 * Surface built on its files() finds that file when a visible digit is first drawn. DigitGlyphs
 * then keeps the glyphs and the state of the file, so a test that needs a new read takes a new
 * DigitGlyphs. Number tests paint the wanted picture into an Expected and compare the whole page,
 * while axis tests probe rows and small areas and read back what draw_axes stored in the
 * GraphFrame.
 */
#include "views/axes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/image_block.h"
#include "test_support.h"

namespace ondulor {
namespace {

namespace fs = std::filesystem;
using testing::all_pixels;
using testing::outside_is;
using testing::Rect;
using testing::Surface;

// The fixture's digit k is a solid 5 × 8 block of colour k + 1, so a glyph
// on the page tells which digit it is and where its cell starts.
constexpr int glyph_width = 5;
constexpr int glyph_rows = 8;
// With first_colour 1 the digits take colours 1 to 10, and with 5 they take 5 to 14. Both ranges
// keep clear of the black page and of colour 15, which the lines and the overflow mark use.
int digit_colour(int k, int first_colour = 1) { return k + first_colour; }

// Joins ten encoded 8 × 8 blocks in the order of the digits, 0 first.
std::vector<std::uint8_t> fixture_glyph_file(int first_colour) {
    std::vector<std::uint8_t> file;
    for (int k = 0; k < 10; ++k) {
        // The rows are 8 pixels apart although a glyph is 5 wide, so columns 5 to 7 of the block
        // stay 0.
        std::vector<std::uint8_t> pixels(64, 0);
        for (int y = 0; y < glyph_rows; ++y)
            for (int x = 0; x < glyph_width; ++x)
                pixels[static_cast<std::size_t>(8 * y + x)] = static_cast<std::uint8_t>(digit_colour(k, first_colour));
        const auto block = encode_image_block(8, 8, pixels);
        file.insert(file.end(), block.begin(), block.end());
    }
    return file;
}

// A directory of its own holding a glyph file, removed afterwards.
class GlyphDirectory {
public:
    // The random number keeps two runs of the same test apart. A usable glyph file is written at
    // once, and tests that need another one call write or remove later.
    GlyphDirectory() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("ondulor-axes-" + std::string(test->name()) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        write(fixture_glyph_file(1));
    }
    // The overload with an error code is used because an exception leaving a destructor would end
    // the whole test program.
    ~GlyphDirectory() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    // Replaces the whole file, so a test can change its content after the glyphs have been read.
    void write(const std::vector<std::uint8_t>& bytes) const {
        std::ofstream out(dir_ / "DIGn", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void remove() const { fs::remove(dir_ / "DIGn"); }
    DataFiles files() const { return DataFiles{{dir_}}; }

private:
    fs::path dir_;
};

// The picture a test expects, painted with the raster's own primitives.
struct Expected {
    Raster raster;
    // The corners of the rectangle are inclusive, hence the − 1: glyph(1, 94, 42) fills x 94 to 98
    // and y 42 to 49 in colour 2.
    void glyph(int k, int x, int y) {
        raster.set_color(digit_colour(k));
        raster.rectangle(x, y, x + glyph_width - 1, y + glyph_rows - 1, true);
    }
    void mark(int x, int y) {  // the overflow mark, an "E" in colour 15
        raster.set_color(15);
        raster.rectangle(x, y, x + 4, y, true);
        raster.rectangle(x, y, x, y + 6, true);
        raster.rectangle(x, y + 3, x + 3, y + 3, true);
        raster.rectangle(x, y + 6, x + 4, y + 6, true);
    }
    void line(int x1, int y1, int x2, int y2) {
        raster.set_color(15);
        raster.move_to(x1, y1);
        raster.line_to(x2, y2);
    }
    // A line from a pixel to itself sets that one pixel, which is how the decimal point appears on
    // the page.
    void point(int x, int y) { line(x, y, x, y); }
};

::testing::AssertionResult same_page(const Raster& actual, const Raster& expected, int page = 0) {
    // Stops at the first difference, row by row, so a failure names the topmost wrong pixel.
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            if (actual.page_pixel(page, x, y) != expected.page_pixel(page, x, y))
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                                     << actual.page_pixel(page, x, y) << ", want "
                                                     << expected.page_pixel(page, x, y);
    return ::testing::AssertionSuccess();
}

// The 5 × 8 glyph of digit k has its top-left corner at (x, y).
::testing::AssertionResult glyph_at(const Raster& raster, int k, int x, int y) {
    // Looks at the glyph's own cell and not around it, so it also works on a page that holds axes
    // and ticks.
    return all_pixels(raster, 0, {x, y, x + glyph_width - 1, y + glyph_rows - 1}, digit_colour(k));
}

// paint starts from an empty Expected and the whole page is compared, so a stray pixel fails a
// case just as a missing one does.
struct NumberCase {
    const char* name;
    float value;
    std::int16_t x, y;
    float align;
    std::function<void(Expected&)> paint;
};

TEST(DrawNumber, PlacesCellsPointAndDecimals) {
    const NumberCase cases[] = {
        {"negative right-aligned", -1.5f, 100, 50, 1.0f,
         [](Expected& e) {
             e.line(82, 46, 87, 46);  // the minus in the cell left of the integer cells 88 and 94
             e.glyph(1, 94, 42);
             e.point(101, 49);
             e.glyph(5, 103, 42);
         }},
        {"2.5", 2.5f, 200, 100, 1.0f,
         [](Expected& e) {
             e.glyph(2, 194, 92);
             e.point(201, 99);
             e.glyph(5, 203, 92);
         }},
        {"whole number keeps one decimal", 5.0f, 200, 100, 1.0f,
         [](Expected& e) {
             e.glyph(5, 194, 92);
             e.point(201, 99);
             e.glyph(0, 203, 92);
         }},
        {"two decimals, no trailing zero", 12.25f, 200, 100, 1.0f,
         [](Expected& e) {
             // With align 1 the integer cells end at x, 6 pixels apart, and the glyphs stand on y.
             // For (200, 100) that gives integer cells at 188 and 194 with their top at 92, the
             // point at (201, 99) and the decimals at 203 and 209.
             e.glyph(1, 188, 92);
             e.glyph(2, 194, 92);
             e.point(201, 99);
             e.glyph(2, 203, 92);
             e.glyph(5, 209, 92);
         }},
        {"zero before a decimal", 0.05f, 200, 100, 1.0f,
         [](Expected& e) {
             e.glyph(0, 194, 92);
             e.point(201, 99);
             e.glyph(0, 203, 92);
             e.glyph(5, 209, 92);
         }},
        {"negative fills both cells", -99.5f, 200, 100, 1.0f,
         [](Expected& e) {
             // The minus takes the first of the three integer cells, at 182, and leaves 188 and
             // 194 for digits. That is why −99.5 still fits while −100.0 further down gets the
             // mark.
             e.line(182, 96, 187, 96);
             e.glyph(9, 188, 92);
             e.glyph(9, 194, 92);
             e.point(201, 99);
             e.glyph(5, 203, 92);
         }},
        {"too large: only the mark", 1234.0f, 200, 100, 1.0f, [](Expected& e) { e.mark(194, 92); }},
        {"rounds up to four digits: only the mark", 999.999f, 200, 100, 1.0f,
         [](Expected& e) { e.mark(194, 92); }},
        {"negative too large for two cells", -100.0f, 200, 100, 1.0f, [](Expected& e) { e.mark(194, 92); }},
        {"align 0: cells start one cell right", -1.5f, 100, 50, 0.0f,
         [](Expected& e) {
             // With align 0 the label hangs from its point: the glyphs have their top at y = 50,
             // the minus starts at x = 100, and the integer cells follow at 106 and 112. The
             // decimal point lies 6 rows below the top here, against 7 with align 1.
             e.line(100, 54, 105, 54);
             e.glyph(1, 112, 50);
             e.point(119, 56);
             e.glyph(5, 121, 50);
         }},
        {"align 0: the mark at the point itself", 1234.0f, 100, 50, 0.0f, [](Expected& e) { e.mark(100, 50); }},
        {"align 0: the minus stays under the mark", -1234.0f, 100, 50, 0.0f,
         [](Expected& e) {
             // The sign survives the overflow here, whereas −100.0 with align 1 leaves the mark
             // alone. Its line runs to x = 105, one pixel past the mark.
             e.line(100, 54, 105, 54);
             e.mark(100, 50);
         }},
    };
    GlyphDirectory dir;
    for (const NumberCase& c : cases) {
        // A new surface and new glyphs for each case, so that nothing drawn or read before can
        // hide a missing pixel.
        Surface s(dir.files());
        DigitGlyphs glyphs;
        draw_number(s.g, GlyphMetrics{}, glyphs, c.value, 3, 2, c.x, c.y, c.align);
        Expected e;
        c.paint(e);
        EXPECT_TRUE(same_page(s.raster, e.raster)) << c.name;
        EXPECT_EQ(s.console_text.str(), "") << c.name;
        // The drawing colour must be 15 after the call, whether the last thing drawn was a digit
        // or the mark.
        EXPECT_EQ(s.raster.color(), 15) << c.name;
    }
}

TEST(DrawNumber, RefusesLabelsOffTheScreen) {
    // A label refused here leaves no pixel at all, unlike the labels of the next test, which break
    // off partway. At x = 630 the number is turned down at once, while at 625 its first digits
    // still appear.
    const struct {
        float value;
        std::int16_t x, y;
        const char* console;
    } cases[] = {
        {5.0f, 100, 1, "CANNOT WRITE,CHANGE IY 1\n"},
        {5.0f, 100, 392, "CANNOT WRITE,CHANGE IY 392\n"},
        {5.0f, 1, 50, "CANNOT WRITE,CHANGE IX 1\n"},
        {5.0f, 630, 50, "CANNOT WRITE,CHANGE IX 630\n"},
        {5.0f, 1, 1, "CANNOT WRITE,CHANGE IY 1\n"},  // the y test comes first
        {5.0f, 10, 50, "CANNOT WRITE,CHANGE IX 10\n"},   // first cell at x = −8
        {-5.0f, 14, 50, "CANNOT WRITE,CHANGE IX 14\n"},  // the minus at x = −4
    };
    GlyphDirectory dir;
    for (const auto& c : cases) {
        Surface s(dir.files());
        DigitGlyphs glyphs;
        draw_number(s.g, GlyphMetrics{}, glyphs, c.value, 3, 2, c.x, c.y, 1.0f);
        // The message repeats the x or y that was passed in, not the cell that falls outside: 10
        // is reported although the cell at 10 − 18 = −8 is the cause.
        EXPECT_EQ(s.console_text.str(), c.console) << c.x << ", " << c.y;
        // The rectangle ends before it begins, so it is empty and "outside" means the whole page.
        EXPECT_TRUE(outside_is(s.raster, 0, {0, 0, -1, -1}, 0)) << c.x << ", " << c.y;
    }
}

TEST(DrawNumber, StopsWhereTheLabelRunsPastTheRightEdge) {
    GlyphDirectory dir;
    {
        Surface s(dir.files());
        DigitGlyphs glyphs;
        // The cells follow from x = 625: the 1 at 625 − 6 = 619, the point at 626, the 2 at 628.
        // What was drawn before the stop stays on the page, and the message still names 625.
        draw_number(s.g, GlyphMetrics{}, glyphs, 1.25f, 3, 2, 625, 50, 1.0f);
        Expected e;
        e.glyph(1, 619, 42);
        e.point(626, 49);
        e.glyph(2, 628, 42);  // the 5 would start at 634
        EXPECT_TRUE(same_page(s.raster, e.raster));
        EXPECT_EQ(s.console_text.str(), "CANNOT WRITE,CHANGE IX 625\n");
    }
    {
        Surface s(dir.files());
        DigitGlyphs glyphs;
        // With align 0 the first integer cell is at 620 + 6 = 626. Once the second digit is
        // refused, the third digit, the point and the decimal are left out too.
        draw_number(s.g, GlyphMetrics{}, glyphs, 123.0f, 3, 2, 620, 50, 0.0f);
        Expected e;
        e.glyph(1, 626, 50);  // the 2 would start at 632
        EXPECT_TRUE(same_page(s.raster, e.raster));
        EXPECT_EQ(s.console_text.str(), "CANNOT WRITE,CHANGE IX 620\n");
    }
}

TEST(DrawGlyph, BlanksNeverOpenTheFile) {
    Surface s;  // no glyph file anywhere
    DigitGlyphs glyphs;
    draw_glyph(s.g, glyphs, ' ', 10, 10);
    draw_number(s.g, GlyphMetrics{}, glyphs, 5.0f, 3, 2, 640, 50, 1.0f);  // refused before any glyph
    // An attempt to read would have ended as unavailable, with its own message. not_read shows
    // that the file was not even looked for.
    EXPECT_EQ(glyphs.file, GlyphFileState::not_read);
    EXPECT_EQ(s.console_text.str(), "CANNOT WRITE,CHANGE IX 640\n");
}

TEST(DrawGlyph, ReadsTheFileOnceAtTheFirstVisibleGlyph) {
    GlyphDirectory dir;
    Surface s(dir.files());
    DigitGlyphs glyphs;
    draw_glyph(s.g, glyphs, '3', 10, 10);
    EXPECT_EQ(glyphs.file, GlyphFileState::read);
    // Whatever happens to the file afterwards, the glyphs read first stay.
    dir.write(fixture_glyph_file(5));
    // A second read would find the file that now starts at colour 5 and draw this 3 in colour 8.
    // Colour 4 proves that the stored glyph was used.
    draw_glyph(s.g, glyphs, '3', 30, 10);
    dir.remove();
    // The 9 is drawn for the first time when the file is already gone, so the first read must have
    // taken in the other digits as well as the 3.
    draw_glyph(s.g, glyphs, '9', 50, 10);
    EXPECT_TRUE(glyph_at(s.raster, 3, 10, 10));
    EXPECT_TRUE(glyph_at(s.raster, 3, 30, 10));
    EXPECT_TRUE(glyph_at(s.raster, 9, 50, 10));
    EXPECT_EQ(s.console_text.str(), "");
}

TEST(DrawGlyph, CombinesWithThePageByOr) {
    GlyphDirectory dir;
    Surface s(dir.files());
    DigitGlyphs glyphs;
    s.raster.set_color(8);
    s.raster.rectangle(0, 0, 639, 349, true);
    draw_glyph(s.g, glyphs, '2', 100, 100);  // colour 3 over 8
    // In binary 0011 OR 1000 is 1011, which is 11. A plain copy would leave 3 here and black in
    // the empty columns beside it.
    EXPECT_TRUE(all_pixels(s.raster, 0, {100, 100, 104, 107}, 11));
    EXPECT_TRUE(all_pixels(s.raster, 0, {105, 100, 107, 107}, 8));  // the block's empty columns
}

TEST(DrawGlyph, AnyOtherCharacterIsTheOverflowMark) {
    GlyphDirectory dir;
    // The point and the minus are in the list because draw_number makes them as lines. As
    // characters for draw_glyph they have no glyph and fall back to the mark.
    for (const char ch : {'E', '.', '-', '*'}) {
        Surface s(dir.files());
        DigitGlyphs glyphs;
        draw_glyph(s.g, glyphs, ch, 20, 30);
        Expected e;
        e.mark(20, 30);
        EXPECT_TRUE(same_page(s.raster, e.raster)) << ch;
    }
}

TEST(DrawGlyph, UnreadableFile_saysSoOnceAndGoesOnWithBlankDigits) {
    GlyphDirectory dir;
    // An empty file and one with content that cannot be used must be treated alike; the missing
    // file follows after the loop.
    const std::vector<std::vector<std::uint8_t>> bad_files = {{}, std::vector<std::uint8_t>(359, 0xFF)};
    for (const auto& bytes : bad_files) {
        dir.write(bytes);
        Surface s(dir.files());
        // Graphics mode is switched on first so that the check below can tell that the message
        // does not end it.
        graphics_on(s.g);
        DigitGlyphs glyphs;
        draw_glyph(s.g, glyphs, '7', 10, 10);
        // 12.5 needs three digits, yet no second message may follow, and their cells stay black.
        draw_number(s.g, GlyphMetrics{}, glyphs, 12.5f, 3, 2, 100, 50, 1.0f);
        draw_glyph(s.g, glyphs, 'E', 200, 10);  // the mark does not come from the file
        EXPECT_EQ(s.console_text.str(), "CANNOT OPEN FILE DIGLET\n") << bytes.size() << " bytes";
        EXPECT_EQ(glyphs.file, GlyphFileState::unavailable);
        EXPECT_TRUE(s.raster.graphics_mode());
        Expected e;
        e.point(101, 49);  // the decimal point is a line, not a glyph
        e.mark(200, 10);
        EXPECT_TRUE(same_page(s.raster, e.raster)) << bytes.size() << " bytes";
    }
    dir.remove();
    Surface s(dir.files());
    DigitGlyphs glyphs;
    draw_glyph(s.g, glyphs, '0', 10, 10);
    draw_glyph(s.g, glyphs, '0', 20, 10);
    EXPECT_EQ(s.console_text.str(), "CANNOT OPEN FILE DIGLET\n");
}

// A graph window like the main view's: outer x 5 … 505, y 20 … 307, so the
// plot runs from x = 42 to 495 without a y factor.
GraphFrame main_like_frame(float x_step, float y_step, std::int16_t preset) {
    // A preset other than 0 makes draw_axes keep the given steps; with 0 it works out its own, and
    // the tests then pass zero steps. The plot edges and the unit spots are left for draw_axes to
    // fill in. Note that AxisSteps takes the preset first.
    GraphFrame frame;
    frame.window.outer_left = 5;
    frame.window.outer_right = 505;
    frame.window.outer_top = 20;
    frame.window.outer_bottom = 307;
    frame.steps = AxisSteps{preset, x_step, y_step};
    return frame;
}

// Columns of row y, from x1 to x2, that are not colour 0.
std::vector<int> lit_columns(const Raster& raster, int y, int x1, int x2) {
    // The columns come out in ascending order. Callers looking for ticks start at x = 43 to leave
    // out the y axis at 42.
    std::vector<int> lit;
    for (int x = x1; x <= x2; ++x)
        if (raster.page_pixel(0, x, y) != 0) lit.push_back(x);
    return lit;
}

TEST(DrawAxes, XAxisZeroToTwentyInFives) {
    GlyphDirectory dir;
    Surface s(dir.files());
    DigitGlyphs glyphs;
    GraphFrame frame = main_like_frame(5.0f, 1.0f, 1);
    set_color(s.g, 15);
    // The maximum comes before the minimum: x runs 0 … 20 and y 0 … 5, and the last argument
    // leaves the grid off.
    draw_axes(s.g, frame, glyphs, 20.0f, 0.0f, 5.0f, 0.0f, 0);
    const PlotWindow& w = frame.window;
    // Without a wide factor the plot lies inside the outer window by 37 pixels on the left, 10 on
    // the right, 10 at the top and 18 at the bottom.
    EXPECT_EQ(w.plot_left, 42);
    EXPECT_EQ(w.plot_right, 495);
    EXPECT_EQ(w.plot_top, 30);
    EXPECT_EQ(w.plot_bottom, 289);
    const int axis_y = 289;  // y starts at 0: the x axis is the plot's bottom

    // Both axes run past the plot to the outer window: the x axis to 505 beyond plot_right 495,
    // the y axis up to 20 above plot_top 30.
    EXPECT_TRUE(all_pixels(s.raster, 0, {42, axis_y, 505, axis_y}, 15));
    EXPECT_TRUE(all_pixels(s.raster, 0, {42, 20, 42, axis_y}, 15));
    // Major ticks reach three pixels up, the minor ticks, 56 pixels to the right, two.
    EXPECT_EQ(lit_columns(s.raster, axis_y - 3, 43, 505), (std::vector<int>{155, 269, 382, 495}));
    // The 453 pixels of the plot cover 20 units, so 5 units are 113.25 pixels: 42 + 113.25 rounds
    // to 155, 42 + 226.5 to 269. A minor tick stands 56 pixels after its major one: 42 + 56 = 98,
    // 155 + 56 = 211.
    EXPECT_EQ(lit_columns(s.raster, axis_y - 2, 43, 505),
              (std::vector<int>{98, 155, 211, 269, 325, 382, 438, 495}));
    // One row higher there is nothing, which limits the major ticks to three pixels.
    EXPECT_EQ(lit_columns(s.raster, axis_y - 4, 43, 505), std::vector<int>{});

    // Labels stand on axis_y + 11 with the decimal point one pixel right of the tick.
    const int top = axis_y + 3;
    // A label is laid out like a number with align 1 at (tick, axis_y + 11). For 10 at tick 269
    // the digits start at 257 and 263, the point is at 270 and the decimal starts at 272.
    EXPECT_TRUE(glyph_at(s.raster, 0, 36, top));
    EXPECT_TRUE(glyph_at(s.raster, 0, 45, top));
    EXPECT_TRUE(glyph_at(s.raster, 5, 149, top));
    EXPECT_TRUE(glyph_at(s.raster, 1, 257, top));
    EXPECT_TRUE(glyph_at(s.raster, 0, 263, top));
    EXPECT_TRUE(glyph_at(s.raster, 0, 272, top));
    EXPECT_TRUE(glyph_at(s.raster, 1, 370, top));
    EXPECT_TRUE(glyph_at(s.raster, 5, 376, top));
    EXPECT_TRUE(glyph_at(s.raster, 0, 385, top));
    for (const int px : {42, 155, 269, 382}) EXPECT_EQ(s.raster.page_pixel(0, px + 1, axis_y + 10), 15) << px;
    // No label at 20: x = 495 lies beyond the room kept for a factor and the unit.
    EXPECT_TRUE(all_pixels(s.raster, 0, {470, axis_y + 1, 505, axis_y + 16}, 0));

    // The origin is labelled once, on the x axis: the y axis has no label at 0 …
    EXPECT_TRUE(all_pixels(s.raster, 0, {15, 278, 34, 291}, 0));
    // … but one at 1, at py = 237.
    EXPECT_TRUE(glyph_at(s.raster, 1, 22, 234));
    // One unit of y is 259 / 5 = 51.8 pixels, so the tick is at 289 − 51.8, rounded to 237. Its
    // label stands on 237 + 5 = 242 with x = 28, which puts the point at (29, 241) and the digits
    // at 22 and 31.
    EXPECT_EQ(s.raster.page_pixel(0, 29, 241), 15);
    EXPECT_TRUE(glyph_at(s.raster, 0, 31, 234));
    EXPECT_TRUE(all_pixels(s.raster, 0, {43, 237, 45, 237}, 15));  // its major tick

    // The unit spots hang on the plot: x at plot_right + 2 and 4 below the axis, y at plot_left −
    // 17 and 4 below the outer top.
    EXPECT_EQ(frame.unit_spots.x_unit_x, 497);
    EXPECT_EQ(frame.unit_spots.x_unit_y, axis_y + 4);
    EXPECT_EQ(frame.unit_spots.y_unit_x, 25);
    EXPECT_EQ(frame.unit_spots.y_unit_y, 24);
    EXPECT_EQ(frame.steps.x_step, 5.0f);  // preset steps are kept
    // A glyph is 5 pixels wide and the advance is 6, so one empty column separates neighbouring
    // digits.
    EXPECT_EQ(frame.metrics.glyph_advance, 6);
    EXPECT_EQ(frame.metrics.glyph_height, 8);
}

TEST(DrawAxes, NegativeXRangeRunsDownwardWithMinorTicksToTheLeft) {
    GlyphDirectory dir;
    Surface s(dir.files());
    DigitGlyphs glyphs;
    GraphFrame frame = main_like_frame(5.0f, 1.0f, 1);
    set_color(s.g, 15);
    draw_axes(s.g, frame, glyphs, 0.0f, -20.0f, 5.0f, 0.0f, 0);
    const int axis_y = 289;
    EXPECT_EQ(lit_columns(s.raster, axis_y - 3, 43, 505), (std::vector<int>{155, 269, 382, 495}));
    // With the maximum at 0 the ticks are counted from the right end: the majors at 495, 382, 269
    // and 155, and the minors 56 pixels to their left at 439, 326, 213 and 99.
    EXPECT_EQ(lit_columns(s.raster, axis_y - 2, 43, 505),
              (std::vector<int>{99, 155, 213, 269, 326, 382, 439, 495}));
    // −5 at x = 382: the minus, then the 5 in the last integer cell.
    EXPECT_TRUE(all_pixels(s.raster, 0, {364, axis_y + 7, 369, axis_y + 7}, 15));
    EXPECT_TRUE(glyph_at(s.raster, 5, 376, axis_y + 3));
}

TEST(DrawAxes, YFactorsAndPlotLeft) {
    struct Case {
        const char* name;
        float y_max, y_min;
        int plot_left;
        std::function<void(Expected&)> factor;  // painted in the strip x 0 … plot_left − 22, y 20 … 37
        int y_unit_x;
    };
    // The width yw of the factor can push the plot to the right. Widths 24 and 30 put plot_left at
    // 47 and 53, 23 more than the width, while 18 leaves it at 42, the same as without a factor.
    const Case cases[] = {
        {"-200 … 200: 10², yw = 18", 200.0f, -200.0f, 42,
         [](Expected& e) {
             // The exponent stands three rows higher than the 10, at 25 against 28.
             e.glyph(1, 6, 28);
             e.glyph(0, 12, 28);
             e.glyph(2, 18, 25);
         },
         25},
        {"0 … 0.0005: 10⁻⁴, yw = 24", 0.0005f, 0.0f, 47,
         [](Expected& e) {
             e.glyph(1, 5, 28);
             e.glyph(0, 11, 28);
             e.line(17, 28, 22, 28);
             e.glyph(4, 23, 25);
         },
         30},
        {"0 … 3e-12: 10⁻¹², yw = 30", 3e-12f, 0.0f, 53,
         [](Expected& e) {
             e.glyph(1, 5, 28);
             e.glyph(0, 11, 28);
             e.line(17, 28, 22, 28);
             e.glyph(1, 23, 25);
             e.glyph(2, 29, 25);
         },
         36},
        {"0 … 50: no factor", 50.0f, 0.0f, 42, [](Expected&) {}, 25},
    };
    GlyphDirectory dir;
    for (const Case& c : cases) {
        Surface s(dir.files());
        DigitGlyphs glyphs;
        // Preset 0 lets draw_axes derive steps that suit ranges as far apart as 3e-12 and 200.
        GraphFrame frame = main_like_frame(0.0f, 0.0f, 0);
        set_color(s.g, 15);
        draw_axes(s.g, frame, glyphs, 20.0f, 0.0f, c.y_max, c.y_min, 0);
        EXPECT_EQ(frame.window.plot_left, c.plot_left) << c.name;
        Expected e;
        c.factor(e);
        // In the case without a factor the expected strip is empty, so a label reaching into it
        // would fail too. The assertion ends the test at the first wrong pixel instead of
        // reporting hundreds.
        for (int y = 20; y <= 37; ++y)
            for (int x = 0; x <= c.plot_left - 22; ++x)
                ASSERT_EQ(s.raster.page_pixel(0, x, y), e.raster.page_pixel(0, x, y))
                    << c.name << ": pixel (" << x << ", " << y << ")";
        EXPECT_EQ(frame.unit_spots.y_unit_x, c.y_unit_x) << c.name;
        EXPECT_EQ(frame.unit_spots.y_unit_y, 24) << c.name;
    }
}

TEST(DrawAxes, YRangeAcrossZero_scaledTicksAndLabels) {
    GlyphDirectory dir;
    Surface s(dir.files());
    DigitGlyphs glyphs;
    GraphFrame frame = main_like_frame(0.0f, 0.0f, 0);
    set_color(s.g, 15);
    draw_axes(s.g, frame, glyphs, 20.0f, 0.0f, 200.0f, -200.0f, 0);
    // Derived base steps, in scaled units: 20/10 and 4/10.
    EXPECT_EQ(frame.steps.x_step, 2.0f);
    // The factor 10² turns the range of 400 into 4. Unlike 2.0, the step 0.4 has no exact binary
    // value, so it is compared with a tolerance.
    EXPECT_FLOAT_EQ(frame.steps.y_step, 0.4f);
    // y_min is not 0: the x axis lies 5 below the plot.
    const int axis_y = 294;
    EXPECT_TRUE(all_pixels(s.raster, 0, {42, axis_y, 505, axis_y}, 15));
    // The gap between the plot's bottom at 289 and the axis holds no ticks, because they are
    // counted from y_min and not from the axis line.
    EXPECT_TRUE(all_pixels(s.raster, 0, {43, 290, 45, 293}, 0));
    // Ticks every 0.8 (51 pixels): −2 at the plot's bottom, −1.2 at 237.
    EXPECT_TRUE(all_pixels(s.raster, 0, {43, 289, 45, 289}, 15));
    // The plot's 259 pixels cover 4 scaled units, so 0.8 is 51.8 pixels, and 289 − 51.8 rounds to
    // 237.
    EXPECT_TRUE(all_pixels(s.raster, 0, {43, 237, 45, 237}, 15));
    // −2 labelled as "-2.0" ending at x = 28, standing on 294.
    EXPECT_TRUE(all_pixels(s.raster, 0, {10, 290, 15, 290}, 15));
    // The label stands on 289 + 5 = 294, so its digits begin at 294 − 8 = 286.
    EXPECT_TRUE(glyph_at(s.raster, 2, 22, 286));
    EXPECT_EQ(s.raster.page_pixel(0, 29, 293), 15);
    EXPECT_TRUE(glyph_at(s.raster, 0, 31, 286));
}

TEST(DrawAxes, XFactors) {
    struct Case {
        const char* name;
        float x_max;
        std::function<void(Expected&, int)> factor;  // painted below the axis
        int from_x;                                  // right of the last label
        int x_unit_x;
    };
    const Case cases[] = {
        {"0 … 2000: 10³", 2000.0f,
         [](Expected& e, int axis_y) {
             // As on the y axis, the exponent sits three rows above the 10. The factor ends at x =
             // 484, just left of the unit at 487.
             e.glyph(1, 468, axis_y + 8);
             e.glyph(0, 474, axis_y + 8);
             e.glyph(3, 480, axis_y + 5);
         },
         459, 487},
        {"0 … 0.002: 10⁻³", 0.002f,
         [](Expected& e, int axis_y) {
             // The exponent's minus is 5 pixels long here, against 6 in the y factor. It starts at
             // 472, over the last column of the 0, but three rows above its top.
             e.glyph(1, 462, axis_y + 8);
             e.glyph(0, 468, axis_y + 8);
             e.line(472, axis_y + 5, 476, axis_y + 5);
             e.glyph(3, 481, axis_y + 5);
         },
         446, 488},
        {"0 … 5e-12: 10⁻¹²", 5e-12f,
         [](Expected& e, int axis_y) {
             // The last exponent digit keeps its place at 481, and a second one at 475 moves the
             // rest 6 pixels to the left: the 1 from 462 to 456, the minus from 472 to 466. The
             // unit therefore stays at 488.
             e.glyph(1, 456, axis_y + 8);
             e.glyph(0, 462, axis_y + 8);
             e.line(466, axis_y + 5, 470, axis_y + 5);
             e.glyph(1, 475, axis_y + 5);
             e.glyph(2, 481, axis_y + 5);
         },
         440, 488},
    };
    GlyphDirectory dir;
    const int axis_y = 289;
    for (const Case& c : cases) {
        Surface s(dir.files());
        DigitGlyphs glyphs;
        GraphFrame frame = main_like_frame(0.0f, 0.0f, 0);
        set_color(s.g, 15);
        draw_axes(s.g, frame, glyphs, c.x_max, 0.0f, 5.0f, 0.0f, 0);
        Expected e;
        c.factor(e, axis_y);
        // The area reaches past the window's right edge at 505, so anything drawn beyond the
        // factor is noticed as well.
        for (int y = axis_y + 1; y <= axis_y + 20; ++y)
            for (int x = c.from_x; x <= 520; ++x)
                ASSERT_EQ(s.raster.page_pixel(0, x, y), e.raster.page_pixel(0, x, y))
                    << c.name << ": pixel (" << x << ", " << y << ")";
        EXPECT_EQ(frame.unit_spots.x_unit_x, c.x_unit_x) << c.name;
        EXPECT_EQ(frame.unit_spots.x_unit_y, axis_y + 4) << c.name;
    }
}

// Ranges whose last tick value, start + i·step in single precision, comes out
// a hair beyond the axis end; the tick still belongs at the end.
TEST(DrawAxes, TickLandingOnTheEndWithinRounding_isDrawnThere) {
    using Check = std::function<::testing::AssertionResult(const Raster&)>;
    struct Case {
        const char* name;
        float x_max, x_min, y_max, y_min;
        Check end_tick;
    };
    // The derived base step is a tenth of the range, 0.164 for 0 … 1.64, so a tick is due exactly
    // at the far end. Comparing its value strictly with the end would drop it as soon as rounding
    // carries it over. Both axes are tried in both directions.
    const Case cases[] = {
        {"x upward, −9 … 1.13: major tick at plot_right", 1.13f, -9.0f, 5.0f, 0.0f,
         [](const Raster& r) { return all_pixels(r, 0, {495, 286, 495, 288}, 15); }},
        // plot_left carries the y axis, so the tick shows by its label −7.68.
        {"x downward, −7.68 … 0: label at plot_left", 0.0f, -7.68f, 5.0f, 0.0f,
         [](const Raster& r) { return glyph_at(r, 7, 36, 292); }},
        {"y upward, 0 … 1.64: major tick at plot_top", 20.0f, 0.0f, 1.64f, 0.0f,
         [](const Raster& r) { return all_pixels(r, 0, {43, 30, 45, 30}, 15); }},
        {"y downward, −1.64 … 0: major tick at plot_bottom", 20.0f, 0.0f, 0.0f, -1.64f,
         [](const Raster& r) { return all_pixels(r, 0, {43, 289, 45, 289}, 15); }},
    };
    GlyphDirectory dir;
    for (const Case& c : cases) {
        Surface s(dir.files());
        DigitGlyphs glyphs;
        GraphFrame frame = main_like_frame(0.0f, 0.0f, 0);
        set_color(s.g, 15);
        draw_axes(s.g, frame, glyphs, c.x_max, c.x_min, c.y_max, c.y_min, 0);
        EXPECT_TRUE(c.end_tick(s.raster)) << c.name;
    }
}

TEST(DrawAxes, GridLinesAtTheMajorTicks) {
    GlyphDirectory dir;
    Surface s(dir.files());
    DigitGlyphs glyphs;
    GraphFrame frame = main_like_frame(5.0f, 1.0f, 1);
    set_color(s.g, 15);
    draw_axes(s.g, frame, glyphs, 20.0f, 0.0f, 5.0f, 0.0f, 1);
    // Row 100 lies between the y ticks, so only upright lines cross it. The minor tick columns,
    // such as 98 and 211, are absent, and 42 is the y axis itself.
    EXPECT_EQ(lit_columns(s.raster, 100, 42, 505), (std::vector<int>{42, 155, 269, 382, 495}));
    EXPECT_TRUE(all_pixels(s.raster, 0, {42, 237, 505, 237}, 15));  // through the tick at 1
    EXPECT_EQ(s.raster.page_pixel(0, 300, 19), 0);
    // The grid line reaches the outer top at 20, above plot_top at 30.
    EXPECT_EQ(s.raster.page_pixel(0, 155, 20), 15);
}

TEST(DrawAxes, ZeroPresetStep_drawsTheAxesWithoutTicks) {
    GlyphDirectory dir;
    Surface s(dir.files());
    DigitGlyphs glyphs;
    // Preset 1 keeps the zero x step instead of deriving one. Counting ticks by steps of 0 would
    // not get to the end of the axis, so the call has to leave the x ticks out.
    GraphFrame frame = main_like_frame(0.0f, 1.0f, 1);
    set_color(s.g, 15);
    draw_axes(s.g, frame, glyphs, 20.0f, 0.0f, 5.0f, 0.0f, 0);  // must return
    EXPECT_TRUE(all_pixels(s.raster, 0, {42, 289, 505, 289}, 15));
    // Row 287 is two pixels above the axis, where major and minor ticks would both show.
    EXPECT_EQ(lit_columns(s.raster, 287, 43, 505), std::vector<int>{});
    EXPECT_TRUE(all_pixels(s.raster, 0, {43, 237, 45, 237}, 15));  // the y axis still has its ticks
}

}  // namespace
}  // namespace ondulor
