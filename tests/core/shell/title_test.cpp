/*
 * Checks the title screen from its parts up to whole runs: first the point tables of
 * make_title_orbits, then the dash pattern for a frame number, then show_title drawing on a test
 * surface. TitleFixture gives such a run its own data folder with the font and the digit glyphs,
 * and the test adds the picture file at a length it chooses. A scripted key ends show_title, and
 * only then are the pixels of the two pages, the console text and the glyph state examined.
 */
#include "shell/title.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "test_support.h"

namespace ondulor {
namespace {

namespace fs = std::filesystem;

TEST(TitleOrbits, GeometryOfTheTwoOrbitsAndTheNucleus) {
    const TitleOrbits orbits = make_title_orbits();
    // The starting values lie outside the expected ranges on the wrong side, so the first point
    // replaces them.
    int min_x = 1000, max_x = 0, min_y = 1000, max_y = 0;
    for (const auto& p : orbits.orbit_a) {
        min_x = std::min<int>(min_x, p.x);
        max_x = std::max<int>(max_x, p.x);
        min_y = std::min<int>(min_y, p.y);
        max_y = std::max<int>(max_y, p.y);
    }
    EXPECT_NEAR(min_x, 220, 2);
    EXPECT_NEAR(max_x, 420, 2);
    EXPECT_EQ(min_y, 81);
    EXPECT_EQ(max_y, 181);
    // The two orbits are mirror images about the nucleus at x = 320.
    for (const auto& a : orbits.orbit_a) {
        // Mirroring about x = 320 turns a.x into 640 − a.x. A point at x = 220 therefore needs a
        // partner in orbit_b near x = 420 at about the same y, and nearest is the sum of the x and
        // y distances to the best one.
        int nearest = 1000;
        for (const auto& b : orbits.orbit_b)
            nearest = std::min(nearest, std::abs(640 - a.x - b.x) + std::abs(a.y - b.y));
        EXPECT_LE(nearest, 4) << a.x << ", " << a.y;
    }
    // Dividing by a scale and multiplying by it again gives 50 back within rounding, so the sums
    // are 270 + 50 = 320 and 81 + 50 = 131. That is the nucleus, halfway between the orbit's top
    // 81 and bottom 181.
    EXPECT_EQ(std::lround(50.0f / orbits.m_x * orbits.m_x) + 270, 320);
    EXPECT_EQ(std::lround(50.0f / orbits.m_y * orbits.m_y) + 81, 131);
}

TEST(TitleOrbits, DashesShiftEveryFourFrames) {
    // Frame numbers start at 1, hence the index n − 1: frames 1 to 4 share one pattern, 5 to 8 its
    // complement.
    const std::uint16_t expected[] = {0x0F0F, 0x0F0F, 0x0F0F, 0x0F0F, 0xF0F0, 0xF0F0, 0xF0F0, 0xF0F0};
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(title_frame_style(n), expected[n - 1]) << n;
}

// A data folder with the fonts and digit glyphs and, as asked, a picture file.
struct TitleFixture : ::testing::Test {
    // Named after the test and the process, so that tests running in parallel do not share a
    // folder.
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("ondulor-title-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        // Leftovers of an earlier run must go first, because copy_file reports an error when its
        // target exists.
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path data = testing::build_data_files().directories.at(0);
        fs::copy_file(data / "ondulor.fon", dir / "ondulor.fon");
        fs::copy_file(data / "DIGn", dir / "DIGn");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Writes the first bytes of the real picture file, so a small count gives a file that is cut
    // off.
    void copy_pictures(std::size_t bytes) {
        const fs::path data = testing::build_data_files().directories.at(0);
        std::ifstream in(data / "fign", std::ios::binary);
        std::vector<char> all(bytes);
        in.read(all.data(), static_cast<std::streamsize>(bytes));
        std::ofstream(dir / "fign", std::ios::binary).write(all.data(), static_cast<std::streamsize>(bytes));
    }
};

int lit_pixels(const Raster& raster, int page, testing::Rect r) {
    int lit = 0;
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x) lit += raster.page_pixel(page, x, y) != 0;
    return lit;
}

TEST_F(TitleFixture, KeyDuringBuilding_endsAfterOneFrameOnBothPages) {
    copy_pictures(3300);
    testing::Surface s{DataFiles{{dir}}};
    testing::ListKeys keys({key_word::space}, false);
    DigitGlyphs glyphs;
    show_title(s.g, keys, glyphs);
    EXPECT_EQ(keys.polls, 1);
    EXPECT_EQ(s.console_text.str(), "");
    EXPECT_EQ(glyphs.file, GlyphFileState::read);
    EXPECT_TRUE(s.raster.graphics_mode());
    // Frame 1 was drawn on page 1 and then cleared; page 0 still shows the built page.
    EXPECT_EQ(s.raster.active_page(), 1);
    EXPECT_EQ(lit_pixels(s.raster, 1, {0, 0, 639, 349}), 0);
    EXPECT_GT(lit_pixels(s.raster, 0, {40, 100, 160, 150}), 50);   // the pictures on the left
    EXPECT_GT(lit_pixels(s.raster, 0, {470, 100, 630, 150}), 50);  // and on the right
    EXPECT_EQ(s.raster.page_pixel(0, 2, 22), 11);                   // the double border
    EXPECT_EQ(s.raster.page_pixel(0, 4, 346), 11);
    EXPECT_EQ(s.raster.page_pixel(0, 353, 43), 15);                 // the marks over the "o"
    EXPECT_EQ(s.raster.page_pixel(0, 357, 43), 15);
    EXPECT_EQ(s.raster.page_pixel(0, 355, 43), 0);
}

TEST_F(TitleFixture, AnimationFramesDrawOrbitsBodiesAndTheMarchingFrame) {
    copy_pictures(3300);
    testing::Surface s{DataFiles{{dir}}};
    // Two empty polls: frames 1 and 2 (on page 1 and 0); the key comes in frame 3.
    testing::ListKeys keys({0, 0, key_word::space}, false);
    // Goes on answering Space from the third poll, so the animation cannot run on if it polls
    // again.
    class Keys : public KeySource {
    public:
        int polls = 0;
        std::optional<std::uint16_t> poll() override {
            if (++polls < 3) return std::nullopt;
            return key_word::space;
        }
    } three;
    DigitGlyphs glyphs;
    show_title(s.g, three, glyphs);
    // Frame 2 lies on page 0, which frame 3 showed.
    const Raster& r = s.raster;
    EXPECT_EQ(r.page_pixel(0, 320, 131), 15);  // nucleus
    EXPECT_EQ(r.page_pixel(0, 172, 227), 14);  // frame 2: dashes 0x0F0F start with four gaps
    EXPECT_EQ(r.page_pixel(0, 172, 224), 0);
    EXPECT_GT(lit_pixels(r, 0, {180, 230, 468, 245}), 100);  // banner
    int orbit = 0;
    for (int y = 65; y <= 200; ++y)
        for (int x = 200; x <= 440; ++x) orbit += r.page_pixel(0, x, y) == 9;
    // Colour 9 separates the orbits from the bodies, counted in colour 12 over the same area.
    EXPECT_GT(orbit, 300);
    int bodies = 0;
    for (int y = 65; y <= 200; ++y)
        for (int x = 200; x <= 440; ++x) bodies += r.page_pixel(0, x, y) == 12;
    EXPECT_GT(bodies, 40);
}

TEST_F(TitleFixture, MissingOrShortPictureFile_saysSoAndDrawsTheRest) {
    struct Case {
        std::size_t bytes;  // 0: no file
        std::string line;
    };
    const Case cases[] = {
        {0, "title pictures not shown: cannot find the picture file fign\n"},
        {1500, "title pictures incomplete: fign holds 1 of its 3 pictures\n"},
    };
    for (const Case& c : cases) {
        // Both cases share the folder. Removing a file that is not there is no error.
        fs::remove(dir / "fign");
        if (c.bytes) copy_pictures(c.bytes);
        testing::Surface s{DataFiles{{dir}}};
        testing::ListKeys keys({key_word::space}, false);
        DigitGlyphs glyphs;
        show_title(s.g, keys, glyphs);
        EXPECT_EQ(s.console_text.str(), c.line);
        EXPECT_EQ(s.raster.page_pixel(0, 2, 22), 11);
        // The right-hand side stays dark in both cases, although 1500 bytes hold one whole
        // picture.
        EXPECT_EQ(lit_pixels(s.raster, 0, {470, 100, 630, 150}) > 0, false) << c.bytes;
    }
}

}  // namespace
}  // namespace ondulor
