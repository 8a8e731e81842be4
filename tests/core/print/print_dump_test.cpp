/*
 * Prints screens into a MemorySink and checks the jobs in two ways: byte for byte against jobs
 * built here, and dot for dot by decoding them and comparing with the ink of the shown page. A
 * test draws, calls choose to settle the printer question, prints, and reads printer.bytes, which
 * holds the latest job. Later tests script the keys and make the sink refuse bytes at positions
 * counted from 1. A refused dot-matrix byte, or one of the first 12 laser bytes, brings up a
 * prompt; the rest of the laser stream repeats the byte without asking.
 */
#include "print/screen_dump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/data_files.h"
#include "platform/print_decoder.h"
#include "print_test_support.h"
#include "view_fixture.h"
#include "views/view.h"

namespace ondulor {
namespace {

using testing::draw_busy_page;
using testing::ink_mask;
using testing::key_for;
using testing::key_line_text;
using testing::MemorySink;
using testing::prompt_line;
using testing::same_dots;
using testing::Surface;
using testing::use_code_font;
using testing::WatchingKeys;

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t esc = 0x1B;

void append(Bytes& bytes, std::initializer_list<std::uint8_t> more) { bytes.insert(bytes.end(), more); }

// The dot-matrix job of the fixed region: 39 bands of 630 columns.
Bytes matrix_job(const std::function<std::uint8_t(int band, int column)>& column_byte) {
    // ESC A 8 sets the line spacing to the 8 rows of a band, so that the bands touch: 39 × 8 = 312
    // rows, from y = 20 to y = 331.
    Bytes job = {esc, 'A', 8, 0x0D, 0x0A};
    for (int band = 0; band < 39; ++band) {
        // The column count goes low byte first: 0x76 + 2 × 256 = 630. A band takes 4 + 630 + 2 =
        // 636 bytes, and the whole job 5 + 39 × 636 + 8 = 24817.
        append(job, {esc, 'L', 0x76, 0x02});
        for (int col = 0; col < 630; ++col) job.push_back(column_byte(band, col));
        append(job, {0x0D, 0x0A});
    }
    append(job, {0x0D, 0x0A, esc, '@', 0x0D, 0x0A, 0x0D, 0x0A});
    return job;
}

Bytes text_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The laser job: two checks through the port, then the device stream with
// 327 rows of 78 data bytes between the start and the end commands.
Bytes laser_job(const std::function<std::uint8_t(int r, int j)>& data_byte) {
    // The first two commands are the checks, 5 + 7 = 12 bytes. The device stream then starts with
    // the same page command again, so the repetition belongs to the job.
    Bytes job = text_bytes("\x1B&l0C\x1B*t100R\x1B&l0C\x1B*p300X\x1B*p300Y\x1B*t100R\x1B*r1A");
    // Both callback arguments count from 1. Row r is screen row r, and byte j covers the columns
    // from 3 + 8 × (j - 1) onwards, with the leftmost in the high bit.
    for (int r = 1; r <= 327; ++r) {
        const Bytes header = text_bytes("\x1B*b78W");
        job.insert(job.end(), header.begin(), header.end());
        for (int j = 1; j <= 78; ++j) job.push_back(data_byte(r, j));
    }
    const Bytes end = text_bytes("\x1B*rB\x1B&l0H");
    job.insert(job.end(), end.begin(), end.end());
    return job;
}
// These two lengths must follow the opening text in laser_job, because the tests of refused bytes
// work out their positions from them. Here it is 5 + 7, and below 5 + 7 + 7 + 7 + 5. The whole job
// has 12 + 31 + 327 × 84 + 9 = 27520 bytes.
constexpr long laser_port_bytes = 12;
constexpr long laser_prologue_bytes = 31;

// A screen with the key line of a paused run on both pages, page 1 shown and
// page 0 the one being drawn, as the views leave it between frames.
struct PrintFixture : ::testing::Test {
    Surface s;
    KeyLineTable key_lines;
    PrinterChoice choice;
    MemorySink printer;
    static constexpr std::int16_t view_key_line = 2;

    void SetUp() override {
        // The font has to be in place before the key line is drawn, since text without a font
        // leaves no pixels.
        use_code_font(s);
        show_key_line(s.g, key_lines, view_key_line, ProcessKind::free_movement);
        set_visual_page(s.g, 1);
        set_active_page(s.g, 0);
    }
    void choose(PrinterKind kind) {
        choice.kind = kind;
        // Marks the question as answered, so that print_screen goes straight to the job. Without
        // it a test would have to supply the keys for the printer prompt.
        choice.asked = 1;
    }
    // Fills both pages: `shown` on page 1, a different colour on page 0 that must not print.
    void fill_pages(int shown, int hidden = 15) {
        // Paints the whole of both pages, key line included, and leaves page 0 active, which is
        // the state SetUp sets up. A test that needs the key line has to show it again.
        for (int page = 0; page <= 1; ++page) {
            set_active_page(s.g, static_cast<std::int16_t>(page));
            set_color(s.g, static_cast<std::int16_t>(page == 1 ? shown : hidden));
            rectangle(s.g, 0, 0, 639, 349, true);
        }
        set_active_page(s.g, 0);
    }
    void plot(int page, int x, int y, int colour) {
        set_active_page(s.g, static_cast<std::int16_t>(page));
        set_color(s.g, static_cast<std::int16_t>(colour));
        move_to(s.g, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        // A line from a point to itself inks that one dot. The active page goes back to 0
        // afterwards, but the drawing colour stays changed.
        line_to(s.g, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        set_active_page(s.g, 0);
    }
    void print(WatchingKeys& keys) { print_screen(s.g, keys, key_lines, choice, printer); }
    // For jobs that should run without a question: the printer must have been chosen before, by
    // choose or by an earlier prompt, and no refused byte may lead to one.
    void print() {
        WatchingKeys none{};
        print(none);
        EXPECT_EQ(none.polls, 0) << "printing waited for a key";
    }
};

using MatrixDump = PrintFixture;

TEST_F(MatrixDump, FixedRegion_exactJob) {
    // Page 0 is filled with white, so a dump that read the page being drawn would send 0xFF in its
    // columns where zeros are expected.
    fill_pages(0);
    plot(1, 5, 20, 1);      // band 0, column 5, top pin
    plot(1, 7, 27, 9);      // band 0, column 7, bottom pin
    plot(1, 300, 100, 8);   // dark grey: paper
    plot(1, 629, 331, 15);  // last band, last column, bottom pin
    plot(1, 630, 20, 15);   // right of the region
    plot(1, 0, 19, 15);     // above it
    plot(1, 0, 332, 15);    // below the last band
    choose(dot_matrix_printer);
    print();
    // The last band starts at row 20 + 38 × 8 = 324, so row 331 is its eighth pin, 0x01. The dots
    // outside the region and the dark grey one must leave no trace.
    const Bytes expected = matrix_job([](int band, int col) -> std::uint8_t {
        if (band == 0 && col == 5) return 0x80;
        if (band == 0 && col == 7) return 0x01;
        if (band == 38 && col == 629) return 0x01;
        return 0;
    });
    EXPECT_EQ(printer.bytes, expected);
}

TEST_F(MatrixDump, BlackAndDarkGrey_allZeroColumns) {
    fill_pages(0);
    set_active_page(s.g, 1);
    // Stripes three rows apart fall on different pins from band to band, because 8 is not a
    // multiple of 3. Over three bands each pin meets dark grey as well as black.
    for (int y = 0; y < 350; y += 3) {
        set_color(s.g, 8);
        rectangle(s.g, 0, static_cast<std::int16_t>(y), 639, static_cast<std::int16_t>(y), true);
    }
    set_active_page(s.g, 0);
    choose(dot_matrix_printer);
    print();
    EXPECT_EQ(printer.bytes, matrix_job([](int, int) -> std::uint8_t { return 0; }));
}

TEST_F(MatrixDump, LineLongerThanItsBuffer_sendsNothing) {
    WatchingKeys keys{};
    PrintSession session{s.g, keys, printer};
    // Calls the dump directly, with 1499 where the other direct calls pass 630. It has to give up
    // before its first byte, so that no job is left half sent.
    EXPECT_EQ(dump_matrix(session, 0, 20, 1499, 28, 0, 0, 8), print_aborted);
    EXPECT_TRUE(printer.bytes.empty());
}

using LaserDump = PrintFixture;

TEST_F(LaserDump, Layout_rowsAndColumnsThatPrint) {
    struct Case {
        const char* name;
        std::function<void(LaserDump&)> draw;
        std::function<std::uint8_t(int, int)> data;
    };
    // Each case pairs a drawing with the data bytes it should give. The first puts ink on the
    // shown page and black on the other, so reading the wrong page would give zeros; the second
    // inks just the margins around the 624 by 327 dots that print.
    const std::vector<Case> cases = {
        {"all ink", [](LaserDump& t) { t.fill_pages(15, 0); }, [](int, int) -> std::uint8_t { return 0xFF; }},
        {"ink only where nothing prints",
         [](LaserDump& t) {
             t.fill_pages(0);
             set_active_page(t.s.g, 1);
             set_color(t.s.g, 12);
             rectangle(t.s.g, 0, 0, 639, 0, true);      // row 0
             rectangle(t.s.g, 0, 328, 639, 349, true);  // rows 328–349
             rectangle(t.s.g, 0, 0, 2, 349, true);      // columns 0–2
             rectangle(t.s.g, 627, 0, 639, 349, true);  // columns 627–639
             set_active_page(t.s.g, 0);
         },
         [](int, int) -> std::uint8_t { return 0; }},
        {"the corners that print",
         [](LaserDump& t) {
             t.fill_pages(0);
             t.plot(1, 3, 1, 4);      // row 1, byte 1, leftmost dot
             // 626 = 3 + 77 × 8 + 7, the last bit of byte 78. One column further right would
             // already be outside.
             t.plot(1, 626, 327, 4);  // row 327, byte 78, rightmost dot
             // Column 11 is the first dot of byte 2, so row 2 would show 0x80 there if dark grey
             // counted as ink.
             t.plot(1, 11, 2, 8);     // dark grey
         },
         [](int r, int j) -> std::uint8_t {
             if (r == 1 && j == 1) return 0x80;
             if (r == 327 && j == 78) return 0x01;
             return 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.draw(*this);
        choose(laser_printer);
        print();
        EXPECT_EQ(printer.bytes, laser_job(c.data));
    }
}


// Every pixel of both pages but the key line's rows (y ≥ 335) is as before.
::testing::AssertionResult same_above_key_line(const Raster& raster, const PagePixels& page0, const PagePixels& page1) {
    for (int page = 0; page <= 1; ++page)
        for (int y = 0; y < 335; ++y)
            for (int x = 0; x < screen_width; ++x) {
                // A saved page is one array, row after row. The key line's rows are left out
                // because printing puts its own message there and leaves it to the caller to draw
                // the key line again.
                const auto before = (page == 0 ? page0 : page1)[static_cast<std::size_t>(y * screen_width + x)];
                if (raster.page_pixel(page, x, y) != before)
                    return ::testing::AssertionFailure() << "page " << page << " changed at (" << x << ", " << y << ")";
            }
    return ::testing::AssertionSuccess();
}

using RoundTrip = PrintFixture;

TEST_F(RoundTrip, DecodedJob_isTheInkOfTheShownRegion) {
    struct Case {
        PrinterKind kind;
        int x0, y0, width, height;
    };
    // Dot matrix: 39 bands of 8 rows from y = 20; laser: rows 1 … 327, 624 dots from x = 3.
    for (const Case c : {Case{dot_matrix_printer, 0, 20, 630, 312}, Case{laser_printer, 3, 1, 624, 327}}) {
        // Either page may be the one shown; the other one is being drawn.
        for (const int shown : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << "kind " << c.kind << ", page " << shown << " shown");
            const auto hidden = static_cast<std::int16_t>(1 - shown);
            set_active_page(s.g, 0);
            // The arithmetic gives the shown page drawing 1 and the hidden page drawing 4,
            // whichever page is shown: with page 1 shown, page 0 gets 1 + 3 = 4 and page 1 gets 4
            // - 3 = 1. As the two differ, a dump of the hidden page does not pass.
            draw_busy_page(s.g, 1 + 3 * shown);
            set_active_page(s.g, 1);
            draw_busy_page(s.g, 4 - 3 * shown);
            // Comes after both drawings, which could otherwise cover the key line, and before the
            // copies below, which must hold the screen as it was just before printing.
            show_key_line(s.g, key_lines, view_key_line, ProcessKind::free_movement);
            set_visual_page(s.g, static_cast<std::int16_t>(shown));
            set_active_page(s.g, hidden);
            const PagePixels page0 = s.raster.page(0);
            const PagePixels page1 = s.raster.page(1);

            choose(c.kind);
            print();
            const PrintedPage printed = decode_print_job(printer.bytes);
            EXPECT_EQ(printed.kind, c.kind);
            // The ink is read after the job has run. That works because both regions end above row
            // 335, where the printing message goes, and the next check shows that nothing above it
            // changed.
            EXPECT_TRUE(same_dots(printed, ink_mask(s.raster, c.x0, c.y0, c.width, c.height, shown)));
            EXPECT_TRUE(same_above_key_line(s.raster, page0, page1));
            // Printing has to leave both page settings as it found them, or the next frame would
            // be drawn on the wrong page.
            EXPECT_EQ(s.raster.active_page(), hidden);
            EXPECT_EQ(s.raster.visual_page(), shown);
        }
    }
}

TEST(RoundTripOfAView, MainViewOfARun_bothPrinters) {
    // A few frames of a packet moving over a rectangular barrier, drawn by the view routine.
    testing::ViewFixture f;
    constexpr std::int16_t points = 128;
    f.grid(points, 0.0f, 40.0f);
    f.ranges(0.0f, 40.0f, 0.0f, 10.0f);
    f.state->hints.energy_level = 5.0f;
    f.state->pages.frame_build = 1;
    for (int frame = 0; frame < 4; ++frame) {
        for (int i = 1; i <= points; ++i) {
            // A bell curve centred on point 30 + 6 × frame, so the four frames put it at 30, 36,
            // 42 and 48, short of the barrier at points 61 to 69. The points count from 1.
            const float u = (static_cast<float>(i) - 30.0f - 6.0f * static_cast<float>(frame)) / 9.0f;
            f.curve[static_cast<std::size_t>(i)] = 0.8f * std::exp(-u * u);
            f.second[static_cast<std::size_t>(i)] = i > 60 && i < 70 ? 7.0f : 0.0f;
        }
        f.particle_x = 9.0f + 2.0f * static_cast<float>(frame);
        f.draw(points, ProcessKind::rectangular_potential);
    }
    KeyLineTable key_lines;
    show_key_line(f.s.g, key_lines, 2, ProcessKind::rectangular_potential);
    show_process_title(f.s.g, key_lines, ProcessKind::rectangular_potential);
    // Asked of the raster, because the page shown now depends on the frames drawn above.
    const int shown = f.s.raster.visual_page();
    const PagePixels before = f.s.raster.page(shown);

    struct Case {
        PrinterKind kind;
        int x0, y0, width, height;
    };
    for (const Case c : {Case{dot_matrix_printer, 0, 20, 630, 312}, Case{laser_printer, 3, 1, 624, 327}}) {
        SCOPED_TRACE(c.kind);
        PrinterChoice choice{c.kind, 1};
        MemorySink printer;
        WatchingKeys none{};
        print_screen(f.s.g, none, key_lines, choice, printer);
        EXPECT_TRUE(same_dots(decode_print_job(printer.bytes), ink_mask(f.s.raster, c.x0, c.y0, c.width, c.height, shown)));
        // With the key line drawn again, the whole page must equal the copy, title included, which
        // is not redrawn. It also restores the screen for the second printer.
        show_key_line(f.s.g, key_lines, 2, ProcessKind::rectangular_potential);
        EXPECT_TRUE(f.s.raster.page(shown) == before);
    }
}

using PrinterPrompt = PrintFixture;

std::string padded(std::string_view text, std::size_t length) {
    std::string padded_text(text);
    // Fills up with spaces, and would cut a longer text, so the result has exactly the length that
    // is read back from the screen.
    padded_text.resize(length, ' ');
    return padded_text;
}

// Both printer names take up nine characters with the spaces after them, so the rest of the prompt
// stays in place when the type changes.
const std::string matrix_prompt = padded("Type of printer - matrix   Space-change type  Enter - continue", 73);
const std::string laser_prompt = padded("Type of printer - laser    Space-change type  Enter - continue", 73);

TEST_F(PrinterPrompt, FirstPrint_asksWithMatrixFirst_laterPrintsAtOnce) {
    // Space switches from matrix to laser, x changes nothing, and Enter accepts. The callback runs
    // before a key is handed over, so three polls see matrix, laser and laser.
    WatchingKeys keys{key_word::space, key_for('x'), key_word::enter};
    std::vector<std::string> seen;
    keys.on_poll = [&] {
        const std::string page0 = key_line_text(s.raster, 0, 73);
        EXPECT_EQ(page0, key_line_text(s.raster, 1, 73)) << "the prompt is on both pages";
        seen.push_back(page0);
    };
    print(keys);
    EXPECT_EQ(seen, (std::vector<std::string>{matrix_prompt, laser_prompt, laser_prompt}));
    EXPECT_EQ(choice.kind, laser_printer);
    EXPECT_EQ(choice.asked, 1);
    ASSERT_FALSE(printer.bytes.empty());
    EXPECT_EQ(decode_print_job(printer.bytes).kind, laser_printer);

    print();  // asked once: no prompt, the same printer
    EXPECT_EQ(decode_print_job(printer.bytes).kind, laser_printer);
    EXPECT_EQ(printer.jobs_begun, 2);
}

TEST_F(PrinterPrompt, EnterAtOnce_printsOnTheMatrixPrinter) {
    // With no Space before it, Enter accepts the type that the prompt offers first.
    WatchingKeys keys{key_word::enter};
    print(keys);
    EXPECT_EQ(choice.kind, dot_matrix_printer);
    EXPECT_EQ(decode_print_job(printer.bytes).kind, dot_matrix_printer);
}

using PrintingMessage = PrintFixture;

TEST_F(PrintingMessage, ShownWhileTheJobRuns_viewKeyLineBackAfterwards) {
    for (const PrinterKind kind : {dot_matrix_printer, laser_printer}) {
        SCOPED_TRACE(kind);
        set_active_page(s.g, 1);
        draw_busy_page(s.g, 2);
        show_key_line(s.g, key_lines, view_key_line, ProcessKind::free_movement);
        set_active_page(s.g, 0);
        const PagePixels page0 = s.raster.page(0);
        const PagePixels page1 = s.raster.page(1);

        std::vector<std::string> while_printing;
        printer.before_byte = [&](long taken) {
            // Looks at two moments of the job, before the first byte and after 5000, on two pages,
            // which makes the four texts expected below. Both jobs are long enough to reach the
            // second moment.
            if (taken == 0 || taken == 5000)
                for (int page = 0; page <= 1; ++page) while_printing.push_back(key_line_text(s.raster, page));
        };
        choose(kind);
        print();
        const std::string printing = padded("                           Printing...", 72);
        EXPECT_EQ(while_printing, std::vector<std::string>(4, printing));

        // The caller (the time loop) draws its key line again; then nothing shows that a job ran.
        EXPECT_EQ(s.raster.active_page(), 0);
        show_key_line(s.g, key_lines, view_key_line, ProcessKind::free_movement);
        EXPECT_TRUE(s.raster.page(0) == page0);
        EXPECT_TRUE(s.raster.page(1) == page1);
        // The callback holds a reference to while_printing, which ends with this round of the
        // loop, while the sink lives on in the fixture.
        printer.before_byte = nullptr;
    }
}

TEST_F(PrintingMessage, TheWindowIsKeptShowingItAllThroughTheJob) {
    for (const PrinterKind kind : {dot_matrix_printer, laser_printer}) {
        SCOPED_TRACE(kind);
        choose(kind);
        WatchingKeys keys{};
        std::vector<long> at_bytes;  // the job's progress at each call while it runs
        bool all_printing = true;
        const std::string printing = padded("                           Printing...", 72);
        keys.on_service = [&] {
            // The window is also served outside the job, where another key line may be showing.
            // Equal counts mean that no job is open, so such calls are not counted.
            if (printer.jobs_begun == printer.jobs_ended) return;
            at_bytes.push_back(printer.job_bytes());
            all_printing = all_printing && key_line_text(s.raster, s.raster.visual_page()) == printing;
        };
        // The sink counts jobs over both rounds, so the check below is made against the number at
        // this point.
        const int begun = printer.jobs_begun;
        print(keys);
        EXPECT_EQ(printer.jobs_begun, begun + 1);
        EXPECT_TRUE(all_printing);
        // Not once, but as the job goes: the window sees the page all along.
        ASSERT_GE(at_bytes.size(), 30u);
        // The size check above also makes sure that front and back have an element to return. For
        // scale, one call after each of the 39 matrix bands would pass: the first at byte 5 + 636
        // = 641, the last at byte 24809.
        EXPECT_LT(at_bytes.front(), 1000);
        EXPECT_GT(at_bytes.back(), 20000);
    }
}

// The fault prompt shows on the page being shown; the keys answer it.
struct FaultPrompt : PrintFixture {
    std::vector<std::string> prompts_seen;
    void watch(WatchingKeys& keys) {
        // Reads the screen at each poll, before the key is handed over, so the list holds one
        // entry for each key the prompt asked for.
        keys.on_poll = [this] { prompts_seen.push_back(prompt_line(s.raster)); };
    }
    // Gives a copy of a complete job to compare with. Refusals must be switched off first, since
    // print() here has no keys to answer a prompt.
    Bytes undisturbed_job(PrinterKind kind) {
        choose(kind);
        print();
        return printer.bytes;
    }
};

const std::string fault_text(printer_fault_text);

TEST_F(FaultPrompt, OnAPortByte_otherKeysShowItAgain_retrySendsTheSameByte) {
    set_active_page(s.g, 1);
    draw_busy_page(s.g, 3);
    set_active_page(s.g, 0);
    struct Case {
        PrinterKind kind;
        long fail_at;
        char retry;
    };
    // Byte 3 is the 8 of ESC A 8; byte 600 a column byte of the first band;
    // byte 9 lies in the laser's second check, ESC *t100R.
    for (const Case c : {Case{dot_matrix_printer, 3, 'r'}, Case{dot_matrix_printer, 600, 'R'},
                         Case{laser_printer, 9, 'r'}}) {
        SCOPED_TRACE(c.fail_at);
        printer.set_fail_at(0);
        const Bytes expected = undisturbed_job(c.kind);

        printer.set_fail_at(c.fail_at);
        prompts_seen.clear();
        // The first three keys are no answer and bring the prompt up again; the fourth retries.
        // That makes four polls, and so the four equal texts below.
        WatchingKeys keys{key_for('x'), key_word::esc, key_word::enter, key_for(c.retry)};
        watch(keys);
        print(keys);
        EXPECT_TRUE(keys.used_up());
        EXPECT_EQ(prompts_seen, std::vector<std::string>(4, fault_text));
        // The job must be the same as without the fault: the refused byte is sent again, not
        // skipped, and the bytes before it are not repeated.
        EXPECT_EQ(printer.bytes, expected);
        EXPECT_TRUE(testing::all_pixels(s.raster, 1, {20, 335, 532, 349}, 0)) << "the prompt was not cleared";
        // The prompt leaves the drawing colour at 10, so code that draws after it has to set its
        // own.
        EXPECT_EQ(s.raster.color(), 10);
    }
}

TEST_F(FaultPrompt, Abort_endsTheJobAndPrintingReturns) {
    for (const char abort_key : {'a', 'A'}) {
        for (const PrinterKind kind : {dot_matrix_printer, laser_printer}) {
            SCOPED_TRACE(kind);
            const Bytes whole = undisturbed_job(kind);
            // The laser position has to lie within the first 12 bytes, because a later refusal is
            // retried without a prompt and the abort key would not be asked for. Byte 700 of the
            // matrix job lies in the second band, which starts after byte 641.
            const long fail_at = kind == dot_matrix_printer ? 700 : 8;
            printer.set_fail_at(fail_at);
            WatchingKeys keys{key_for('q'), key_for(abort_key)};
            watch(keys);
            print(keys);
            // Switched off before the next round, which begins by printing an undisturbed job.
            printer.set_fail_at(0);
            EXPECT_TRUE(keys.used_up());
            // The bytes before the refused one stay, 699 or 7 of them, and nothing follows: no
            // closing commands are sent after an abort. The job is still ended, as the next check
            // shows.
            EXPECT_EQ(printer.bytes, Bytes(whole.begin(), whole.begin() + (fail_at - 1)));
            EXPECT_EQ(printer.jobs_ended, printer.jobs_begun);
            EXPECT_EQ(s.raster.active_page(), 0);
            EXPECT_EQ(s.raster.visual_page(), 1);
        }
    }
}

TEST_F(FaultPrompt, DumpsReportTheAbort) {
    choose(dot_matrix_printer);
    // One abort key for each of the two dumps, which both meet the refusal at their first byte.
    WatchingKeys keys{key_for('a'), key_for('a')};
    PrintSession session{s.g, keys, printer};
    printer.set_fail_at(1);
    printer.begin_job();
    EXPECT_EQ(dump_matrix(session, 0, 20, 630, 328, 0, 0, 8), print_aborted);
    printer.begin_job();
    EXPECT_EQ(dump_laser(session, 0, 20, 630, 328, 0, 0, 8), print_aborted);
    EXPECT_TRUE(printer.bytes.empty());
}

using LaserResumption = PrintFixture;

TEST_F(LaserResumption, FailedDeviceByte_jobAsUndisturbed) {
    set_active_page(s.g, 1);
    draw_busy_page(s.g, 6);
    set_active_page(s.g, 0);
    choose(laser_printer);
    print();
    const Bytes expected = printer.bytes;

    const long device = laser_port_bytes;
    // The position of the last byte before row 1: 12 + 31 = 43.
    const long rows = device + laser_prologue_bytes;
    struct Case {
        const char* where;
        long fail_at;
    };
    // A row takes 84 bytes, 6 of header and 78 of data. So rows + 7 = 50 is the first data byte of
    // row 1, and rows + 100 × 84 = 8443 the last one of row 100. The cases cover each part of the
    // device stream, since resuming must work in the middle of a command as well as between rows.
    const std::vector<Case> cases = {
        {"first device byte", device + 1},
        {"inside the prologue", device + 14},
        {"first row header", rows + 1},
        {"a data byte of row 1", rows + 7},
        {"the last data byte of row 100", rows + 100 * 84},
        {"the header of row 200", rows + 199 * 84 + 3},
        {"a data byte of row 300", rows + 299 * 84 + 50},
        {"the end commands", rows + 327 * 84 + 2},
        {"the very last byte", static_cast<long>(expected.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        printer.set_fail_at(c.fail_at);
        print();  // no prompt: the device stream takes the byte again by itself
        EXPECT_EQ(printer.bytes, expected);
    }
}

TEST_F(LaserResumption, DeviceThatNeverRecovers_endsTheDumpAfterBoundedRetries) {
    // 12 + 31 + 840 + 20 = 903, a data byte of row 11. From there on the sink takes nothing more,
    // unlike a fail_at position, where a second try succeeds.
    const long refuse_from = laser_port_bytes + laser_prologue_bytes + 84 * 10 + 20;
    printer.refuse_from = refuse_from;
    choose(laser_printer);
    WatchingKeys keys{key_word::space};
    std::vector<std::string> lines;
    // Called directly, the dump draws on the active page.
    keys.on_poll = [&] { lines.push_back(testing::read_text(s.raster, s.raster.active_page(), 20, 335, 64)); };
    PrintSession session{s.g, keys, printer};
    // The dump is called without print_screen, so the test opens and closes the job itself.
    printer.begin_job();
    EXPECT_EQ(dump_laser(session, 0, 20, 630, 328, 0, 0, 8), print_aborted);
    printer.end_job();
    EXPECT_TRUE(keys.used_up());
    EXPECT_EQ(lines, std::vector<std::string>{std::string(printer_gave_up_text)});
    // The 902 bytes that were taken, one first try of byte 903, and then the retries up to the
    // limit. More offers would mean that the limit is not kept.
    EXPECT_EQ(printer.offers, (refuse_from - 1) + 1 + laser_retry_limit);
    EXPECT_EQ(printer.bytes.size(), static_cast<std::size_t>(refuse_from - 1));
    EXPECT_TRUE(testing::all_pixels(s.raster, s.raster.active_page(), {20, 335, 532, 349}, 0));
}

TEST(FaultPromptAlone, ShowsTheTextWaitsClearsAndReturnsTheKey) {
    Surface s;
    use_code_font(s);
    set_color(s.g, 14);
    // A coloured strip behind the prompt shows exactly what is cleared: the prompt's box turns to
    // 0, while the area to its right and the rows above it must keep colour 14.
    rectangle(s.g, 0, 330, 639, 349, true);
    WatchingKeys keys{key_for('R')};
    std::string shown;
    keys.on_poll = [&] { shown = testing::read_text(s.raster, 0, 20, 335, 64); };
    // The key comes back as typed, with its capital letter, so callers have to accept both cases.
    EXPECT_EQ(printer_fault_prompt(s.g, keys), 'R');
    EXPECT_EQ(shown, fault_text);
    EXPECT_TRUE(testing::all_pixels(s.raster, 0, {20, 335, 532, 349}, 0));
    EXPECT_TRUE(testing::all_pixels(s.raster, 0, {533, 335, 639, 349}, 14));
    EXPECT_TRUE(testing::all_pixels(s.raster, 0, {0, 330, 639, 334}, 14));
    EXPECT_EQ(s.raster.color(), 10);
}

}  // namespace
}  // namespace ondulor
