/*
 * Feeds hand-built byte streams to decode_print_job and checks the page that comes back: its kind
 * (0 for dot matrix, 1 for laser, -1 when no graphics were found), its size and its dots. The jobs
 * are joined from text and raw bytes by two small helpers, and picture turns a page into rows of
 * characters, so that a mismatch can be read as a drawing. The later tests leave well-formed jobs
 * behind: streams cut short, lines beyond the page limit and pseudo-random bytes must still give a
 * page whose ink matches its width and height.
 */
#include "platform/print_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ondulor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A literal passed here ends at its first zero byte, because string_view measures it as a C
// string. Zero bytes, such as the high half of a column count, therefore have to come from a
// Bytes{...} list.
Bytes bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The dots of a page as text rows, '#' for ink.
std::vector<std::string> picture(const PrintedPage& page) {
    std::vector<std::string> rows;
    for (int y = 0; y < page.height; ++y) {
        std::string row;
        for (int x = 0; x < page.width; ++x) row += page.dot(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(DecodeMatrix, Bands_topPinInTheHighBit_linesTouchWithSpacing8) {
    // The literals are split after \x1B because a hex escape takes in every hex digit that
    // follows: "\x1BA" would be read as one number, not as ESC and A.
    const Bytes job = bytes("\x1B" "A\x08\r\n") +                       //
                      bytes("\x1B" "L\x03") + Bytes{0x00, 0x80, 0x01, 0xFF, '\r', '\n'} +  //
                      bytes("\x1B" "L\x02") + Bytes{0x00, 0x40, 0x00, '\r', '\n'} +  //
                      bytes("\r\n\x1B@\r\n\r\n");
    const PrintedPage page = decode_print_job(job);
    EXPECT_EQ(page.kind, 0);
    // 0x80 inks the top row of column 0, 0x01 the bottom row of column 1, and 0xFF the whole of
    // column 2. With spacing 8 the second line starts at row 8, so its 0x40, the second pin, lands
    // in row 9. The line feeds before and after the graphics add no rows.
    EXPECT_EQ(picture(page), (std::vector<std::string>{"#.#", "..#", "..#", "..#", "..#", "..#", "..#", ".##",  //
                                                        "...", "#..", "...", "...", "...", "...", "...", "..."}));
}

TEST(DecodeMatrix, LineFeedsWithoutSpacing_leaveTwelveRowsPerLine_CRReturnsToTheLeft) {
    const Bytes job = bytes("\x1B" "L\x01") + Bytes{0x00, 0x80} +  //
                      bytes("\x1B" "L\x01") + Bytes{0x00, 0x80} +  // goes on to the right
                      bytes("\r\n") +                              //
                      bytes("\x1B" "L\x01") + Bytes{0x00, 0x01};   // back at the left, 12 rows down
    const PrintedPage page = decode_print_job(job);
    ASSERT_EQ(page.width, 2);
    // The second line starts at row 12 and is 8 dots high, so the page ends after row 19; 0x01 is
    // the bottom pin, 12 + 7 = 19.
    ASSERT_EQ(page.height, 20);
    EXPECT_TRUE(page.dot(0, 0));
    EXPECT_TRUE(page.dot(1, 0));
    EXPECT_TRUE(page.dot(0, 19));
    EXPECT_EQ(std::count(page.ink.begin(), page.ink.end(), 1), 3);
}

TEST(DecodeLaser, RasterRows_leftmostDotInTheHighBit) {
    const Bytes job = bytes("\x1B&l0C\x1B*t100R\x1B&l0C\x1B*p300X\x1B*p300Y\x1B*t100R\x1B*r1A") +  //
                      bytes("\x1B*b2W") + Bytes{0x80, 0x01} +                                    //
                      bytes("\x1B*b1W") + Bytes{0x3C} +                                          //
                      bytes("\x1B*rB\x1B&l0H");
    const PrintedPage page = decode_print_job(job);
    EXPECT_EQ(page.kind, 1);
    // Two bytes make the first row 16 dots wide. The second row has one byte, 0x3C or 00111100,
    // and is filled up with paper to the same width.
    EXPECT_EQ(picture(page), (std::vector<std::string>{"#..............#", "..####.........."}));
}

TEST(DecodeLaser, CombinedCommandsAndBlankRows) {
    // ESC *p300x300Y is one command with two parameters; ESC *b2Y leaves two rows blank.
    const Bytes job = bytes("\x1B*p300x300Y\x1B*r1A\x1B*b1W") + Bytes{0xFF} + bytes("\x1B*b2Y\x1B*b1W") +
                      Bytes{0x81} + bytes("\x1B*rB");
    const PrintedPage page = decode_print_job(job);
    EXPECT_EQ(picture(page), (std::vector<std::string>{"########", "........", "........", "#......#"}));
}

TEST(DecodeJob, WhatIsNotGraphics) {
    struct Case {
        const char* name;
        Bytes job;
        std::int16_t kind;
        int width, height;
    };
    // A page keeps what arrived before the cut. The count 0x76 0x02 means 0x76 + 2 × 256 = 630
    // columns, but ten follow, so the page is 10 wide; a raster row of three bytes gives 24 dots.
    // The first graphics settle the kind, and graphics of the other language after them add
    // nothing. In the last case the three data bytes would read as the start of ESC L if they were
    // not skipped by their count.
    const std::vector<Case> cases = {
        {"empty", {}, -1, 0, 0},
        {"commands only", bytes("\x1B" "A\x08\r\n\r\n\x1B@"), -1, 0, 0},
        {"text", bytes("Hello\r\n"), -1, 0, 0},
        {"a line cut short", bytes("\x1B" "L\x76\x02") + Bytes(10, 0xFF), 0, 10, 8},
        {"a count cut short", bytes("\x1B" "L\x76"), -1, 0, 0},
        {"a raster row cut short", bytes("\x1B*b78W") + Bytes(3, 0xFF), 1, 24, 1},
        {"an escape at the end", bytes("\x1B*b1W") + Bytes{0xFF} + bytes("\x1B"), 1, 8, 1},
        {"the other language after the first", bytes("\x1B*b1W") + Bytes{0xFF} + bytes("\x1B" "L\x02") +
                                                   Bytes{0x00, 0xFF, 0xFF},
         1, 8, 1},
        {"other data commands are passed over", bytes("\x1B(s3W") + Bytes{0x1B, 'L', 0x01} + bytes("\x1B*b1W") +
                                                    Bytes{0x01},
         1, 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PrintedPage page = decode_print_job(c.job);
        EXPECT_EQ(page.kind, c.kind);
        EXPECT_EQ(page.width, c.width);
        EXPECT_EQ(page.height, c.height);
        EXPECT_EQ(page.ink.size(), static_cast<std::size_t>(page.width * page.height));
    }
}

TEST(DecodeJob, HugeLines_areCutAtThePageLimit) {
    // 50 lines of 65535 columns, 85 rows apart: more than the limit either way.
    Bytes job = bytes("\x1B" "A\x55");
    for (int line = 0; line < 50; ++line) {
        const Bytes command = bytes("\x1B" "L\xFF\xFF");
        job.insert(job.end(), command.begin(), command.end());
        job.insert(job.end(), 65535, 0x80);
        job.insert(job.end(), {'\r', '\n'});
    }
    const PrintedPage page = decode_print_job(job);
    EXPECT_EQ(page.width, printed_page_limit);
    EXPECT_EQ(page.height, printed_page_limit);
    EXPECT_TRUE(page.dot(printed_page_limit - 1, 85 * 48));
}

TEST(DecodeJob, AnyBytes_giveAPageOfTheSizeItClaims) {
    // A small fixed generator, so that the same bytes are tried every time.
    std::uint32_t state = 12345;
    const auto next = [&state] {
        // Unsigned arithmetic wraps, so the sequence is the same everywhere. The result comes from
        // bits 16 to 23 because the lowest bits of such a generator repeat after a short period.
        state = state * 1103515245u + 12345u;
        return static_cast<std::uint8_t>(state >> 16);
    };
    const Bytes alphabet = bytes("\x1B\r\nLA@*&b(rW0123456789Y-.pX");
    for (int round = 0; round < 200; ++round) {
        Bytes job;
        // About a third of the bytes are arbitrary and the rest come from the characters that
        // commands are made of. Purely random bytes would seldom get past an ESC into a command's
        // parameters.
        for (int i = 0; i < 300; ++i) job.push_back(next() % 3 == 0 ? next() : alphabet[next() % alphabet.size()]);
        const PrintedPage page = decode_print_job(job);
        ASSERT_EQ(page.ink.size(), static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height));
        ASSERT_LE(page.width, printed_page_limit);
        ASSERT_LE(page.height, printed_page_limit);
    }
}

}  // namespace
}  // namespace ondulor
