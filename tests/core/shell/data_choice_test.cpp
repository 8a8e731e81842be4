// Each data file is taken from the first location whose copy is sound: the
// fonts, the digit glyphs and the title pictures with a damaged copy in the
// working directory and a sound one after it, or with the damaged one alone.
#include "shell/graphics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_files.h"
#include "platform/font_file.h"
#include "platform/image_block.h"
#include "shell/digit_glyphs.h"
#include "shell/title.h"
#include "test_support.h"

namespace ondulor {
namespace {

namespace fs = std::filesystem;

// A file that cannot be read comes back as an empty vector, not as a failure, so a caller that
// indexes the bytes has to check the size first.
std::vector<std::uint8_t> build_file(std::string_view name) {
    return read_whole_file(fs::path(ONDULOR_TEST_DATA_DIR) / name).value_or(std::vector<std::uint8_t>{});
}


// Two folders searched in order: "first" (the working directory, say) and
// "second", which holds the build's own data files.
struct TwoFolders : ::testing::Test {
    fs::path root, first, second;
    void SetUp() override {
        // The test's name and the process id go into the folder name, so tests run side by side in
        // separate processes do not delete each other's files.
        root = fs::temp_directory_path() /
               ("ondulor-choose-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "-" + std::to_string(::getpid()));
        // Leftovers of an earlier run under the same name go first: copy_file throws when its
        // target already exists.
        fs::remove_all(root);
        first = root / "first";
        second = root / "second";
        fs::create_directories(first);
        fs::create_directories(second);
        // The sound files go into "second" alone. "first" starts empty, and each test puts there
        // just the copy it wants to be found first.
        for (const char* name : {"ondulor.fon", "DIGn", "fign"})
            fs::copy_file(fs::path(ONDULOR_TEST_DATA_DIR) / name, second / name);
    }
    void TearDown() override { fs::remove_all(root); }
    DataFiles both() const { return DataFiles{{first, second}}; }
    static void write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A fixed seed makes the bytes the same on each run, so a failure can be repeated. They come
    // from bits 16 to 23 of the generator's state, because the low bits of such a generator repeat
    // after a few steps. The unsigned arithmetic wraps by definition.
    static std::vector<std::uint8_t> noise(std::size_t n) {
        std::vector<std::uint8_t> bytes(n);
        unsigned x = 12345;
        for (auto& b : bytes) {
            x = x * 1103515245u + 12345u;
            b = static_cast<std::uint8_t>(x >> 16);
        }
        return bytes;
    }
    // Counts newline characters, so a last line without one is not counted.
    static std::size_t lines(const std::string& text) {
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
};

TEST_F(TwoFolders, DamagedCopyIsNamedAndPassedOverForTheNextSoundOne) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* fault;  // part of the console line
    };
    // An 8 × 9 digit 0: one row more than a glyph cell.
    std::vector<std::uint8_t> tall_digit = build_file("DIGn");
    // Stops the test before byte 2 is written if the digit file is missing and the vector is
    // empty.
    ASSERT_EQ(tall_digit.size(), glyph_file_bytes);
    // Byte 2 holds the height of the first picture. Turning 8 into 9 leaves the file's length as
    // it was, so the fault has to be found in the picture's own size, which the message gives as 8
    // x 9.
    tall_digit[2] = 9;
    const Case cases[] = {
        {"ondulor.fon", noise(700), "not a font file"},
        {"DIGn", noise(360), "picture 1: "},
        {"DIGn", tall_digit, "picture 1: 8 x 9 pixels, not within 1 ... 8 x 1 ... 8"},
        {"DIGn", {}, "picture 1: it ends before its size"},
        {"fign", noise(3300), "picture 1: "},
    };
    // Each round writes its damaged copy and removes it at the end, so a file left in "first"
    // cannot decide the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        write(first / c.name, c.bytes);
        std::ostringstream said;
        Console console(said);
        const auto none_wrong = [](std::span<const std::uint8_t>) { return std::optional<std::string>{}; };
        // A check answers nullopt for a sound file and the fault's text for a damaged one. Each
        // lambda has a type of its own, so all are wrapped in DataFileCheck to give the
        // conditional expression one common type.
        const auto check = std::string_view(c.name) == "ondulor.fon"
                               ? DataFileCheck([](std::span<const std::uint8_t> b) -> std::optional<std::string> {
                                     if (parse_font_file(b)) return std::nullopt;
                                     return "not a font file of this program";
                                 })
                           : std::string_view(c.name) == "DIGn"
                               ? DataFileCheck([](std::span<const std::uint8_t> b) {
                                     // Ten pictures of at most 8 × 8 pixels. The 360 bytes of
                                     // noise are as long as ten 36-byte blocks, so they are
                                     // refused for what they hold.
                                     return image_records_fault(b, glyph_block_bytes, 10, 8, 8);
                                 })
                               : DataFileCheck([](std::span<const std::uint8_t> b) {
                                     // Three pictures, each at most as large as the 640 × 350
                                     // page.
                                     return image_records_fault(b, picture_record_bytes, 3, 640, 350);
                                 });
        const DataFileChoice choice = choose_data_file(both(), c.name, 1 << 20, check, console);
        ASSERT_TRUE(choice.file);
        EXPECT_EQ(choice.file->path, second / c.name);
        // One line in all: the damaged copy is reported once and the sound one is taken without a
        // word.
        EXPECT_EQ(lines(said.str()), 1u) << said.str();
        EXPECT_NE(said.str().find("passed over the damaged file " + (first / c.name).string() + ": "),
                  std::string::npos)
            << said.str();
        EXPECT_NE(said.str().find(c.fault), std::string::npos) << said.str();
        // Without a check every copy is sound, so the first is taken and nothing said.
        std::ostringstream quiet;
        Console quiet_console(quiet);
        EXPECT_EQ(choose_data_file(both(), c.name, 1 << 20, none_wrong, quiet_console).file->path, first / c.name);
        EXPECT_EQ(quiet.str(), "");
        fs::remove(first / c.name);
    }
}

TEST_F(TwoFolders, JunkFontInTheWorkingDirectory_textsStillDrawnFromTheSoundFile) {
    write(first / "ondulor.fon", noise(700));
    testing::Surface s(both());
    load_fonts(s.g);
    ASSERT_TRUE(s.raster.font_selected()) << s.console_text.str();
    EXPECT_EQ(s.raster.selected_font()->cell_height, 14);
    // The whole console text is compared, so a second message from loading the fonts would fail
    // the test too.
    EXPECT_EQ(s.console_text.str(),
              "ondulor: passed over the damaged file " + (first / "ondulor.fon").string() +
                  ": not a font file of this program\n");
    set_color(s.g, 15);
    move_to(s.g, 10, 10);
    draw_text(s.g, "A", 1);
    EXPECT_FALSE(testing::all_pixels(s.raster, 0, {10, 10, 17, 25}, 0)) << "the A is drawn";
}

TEST_F(TwoFolders, FontSetsWithoutTheScreenFace_sayWhy) {
    FontFace one;
    one.name = "only";
    one.cell_height = 8;
    one.char_count = 95;
    // One byte for each of the 8 rows of 95 characters. The file is well formed, so what stops the
    // texts is the missing second face and not damage.
    one.rows.assign(95 * 8, 0x18);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> first_file;  // ondulor.fon, the only font file
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one face", encode_font_file(std::span(&one, 1)),
         {"ondulor: the font files hold no screen font (their second face); texts are not drawn"}},
        {"junk only", noise(700),
         {"ondulor: damaged font file " + (first / "ondulor.fon").string() + ": not a font file of this program",
          "cant find font file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(first / "ondulor.fon", c.first_file);
        // Just "first" is searched; with both folders the junk would be passed over for the sound
        // copy in "second".
        testing::Surface s(DataFiles{{first}});
        load_fonts(s.g);
        EXPECT_FALSE(s.raster.font_selected());
        std::string expected;
        for (const std::string& line : c.lines) expected += line + "\n";
        EXPECT_EQ(s.console_text.str(), expected);
    }
}

TEST_F(TwoFolders, RandomDigitGlyphs_passedOverOrRefusedInOneLine) {
    write(first / "DIGn", noise(360));
    struct Case {
        const char* name;
        DataFiles files;
        bool drawn;
        std::string said;
    };
    const Case cases[] = {
        {"with a sound copy", both(), true, "ondulor: passed over the damaged file " + (first / "DIGn").string()},
        {"alone", DataFiles{{first}}, false, "CANNOT OPEN FILE DIGLET\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::Surface s(c.files);
        DigitGlyphs glyphs;
        // All ten draws share one DigitGlyphs, which keeps the outcome of the first attempt to
        // read the file. That is why one console line is expected below and not ten.
        for (char digit = '0'; digit <= '9'; ++digit)
            draw_glyph(s.g, glyphs, digit, static_cast<std::int16_t>(10 + 6 * (digit - '0')), 10);
        EXPECT_EQ(glyphs.file, c.drawn ? GlyphFileState::read : GlyphFileState::unavailable);
        // rfind from position 0 asks whether the text starts with c.said; the fault named after
        // the path is left open.
        EXPECT_EQ(s.console_text.str().rfind(c.said, 0), 0u) << s.console_text.str();
        EXPECT_EQ(lines(s.console_text.str()), 1u) << s.console_text.str();
        // Nothing but the digits' own cells is painted.
        EXPECT_TRUE(testing::outside_is(s.raster, 0, {10, 10, 10 + 6 * 9 + 7, 17}, 0));
        // The digits stand 6 pixels apart and the last 8-pixel cell starts at 10 + 54 = 64, so the
        // strip ends at column 71. It must hold some paint when a sound copy was found and none
        // otherwise.
        EXPECT_EQ(testing::all_pixels(s.raster, 0, {10, 10, 10 + 6 * 9 + 7, 17}, 0), !c.drawn);
    }
}

}  // namespace
}  // namespace ondulor
