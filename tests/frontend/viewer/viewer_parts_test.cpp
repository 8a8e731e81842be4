// The viewer's parts that need no clock: the pace steps and their settings
// file, the nearest-neighbour scaling rule, and the messages' text and place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "viewer/pace_setting.h"
#include "viewer/message_overlay.h"
#include "viewer/picture_scale.h"
#include "platform/raster.h"
#include "scratch_dir.h"
#include "small_disk.h"

namespace ondulor {
namespace {

TEST(Pace, StepsStopAtTheEnds) {
    EXPECT_EQ(step_pace(default_pace, +1), 30);
    EXPECT_EQ(step_pace(default_pace, -1), 8);
    EXPECT_EQ(step_pace(480, +1), 480);
    EXPECT_EQ(step_pace(4, -1), 4);
    EXPECT_EQ(step_pace(step_pace(default_pace, +1), +1), 60);
}

TEST(Pace, SettingsFileFollowsTheXdgConvention) {
    EXPECT_EQ(settings_file("/x/config", "/home/s"), std::filesystem::path("/x/config/ondulor/settings"));
    EXPECT_EQ(settings_file(nullptr, "/home/s"), std::filesystem::path("/home/s/.config/ondulor/settings"));
    EXPECT_EQ(settings_file("", "/home/s"), std::filesystem::path("/home/s/.config/ondulor/settings"));
    // A relative XDG_CONFIG_HOME is not to be used.
    EXPECT_EQ(settings_file("config", "/home/s"), std::filesystem::path("/home/s/.config/ondulor/settings"));
    EXPECT_FALSE(settings_file(nullptr, nullptr));
    EXPECT_FALSE(settings_file("rel", "also-relative"));
}

struct SettingsFolder : ::testing::Test {
    std::filesystem::path dir;
    std::filesystem::path file;
    void SetUp() override {
        dir = make_scratch_dir(std::string("ondulor-settings-") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        file = dir / "ondulor" / "settings";
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void write(const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
};

TEST_F(SettingsFolder, ThePaceWrittenIsThePaceRead) {
    EXPECT_EQ(read_pace(file).frames_per_second, default_pace);  // no file yet: nothing to say
    EXPECT_TRUE(read_pace(file).complaint.empty());
    for (int pace : pace_steps) {
        ASSERT_FALSE(write_pace(file, pace));
        const PaceReading reading = read_pace(file);
        EXPECT_EQ(reading.frames_per_second, pace);
        EXPECT_TRUE(reading.complaint.empty()) << reading.complaint;
    }
}

// The grid chosen with --grid and the pace keep each other when either is written.
TEST_F(SettingsFolder, TheGridAndThePaceKeepEachOther) {
    EXPECT_EQ(read_pace(file).grid, "");
    ASSERT_FALSE(write_pace(file, 60));
    ASSERT_FALSE(write_grid(file, "fine"));
    EXPECT_EQ(read_pace(file).frames_per_second, 60);
    EXPECT_EQ(read_pace(file).grid, "fine");
    ASSERT_FALSE(write_pace(file, 120));
    EXPECT_EQ(read_pace(file).grid, "fine");
    ASSERT_FALSE(write_grid(file, "described"));
    EXPECT_EQ(read_pace(file).grid, "described");
    EXPECT_EQ(read_pace(file).frames_per_second, 120);
}

TEST_F(SettingsFolder, TheNumbersPanelIsKeptBesideThePaceAndTheGrid) {
    ASSERT_FALSE(write_pace(file, 60));
    EXPECT_FALSE(read_pace(file).numbers);
    ASSERT_FALSE(write_grid(file, "fine"));
    ASSERT_FALSE(write_numbers(file, true));
    // Each line stays as the others are written.
    ASSERT_FALSE(write_pace(file, 120));
    ASSERT_FALSE(write_grid(file, "described"));
    PaceReading reading = read_pace(file);
    EXPECT_TRUE(reading.numbers);
    EXPECT_EQ(reading.frames_per_second, 120);
    EXPECT_EQ(reading.grid, "described");
    EXPECT_TRUE(reading.complaint.empty());
    ASSERT_FALSE(write_numbers(file, false));
    reading = read_pace(file);
    EXPECT_FALSE(reading.numbers);
    EXPECT_EQ(reading.frames_per_second, 120);
    EXPECT_EQ(reading.grid, "described");
}

TEST_F(SettingsFolder, ADamagedFileIsIgnoredWithAReason) {
    const std::string damaged[] = {"pace=fast\n", "pace=16\n", "pace=30\npace=60\n", "speed=30\n", "pace=30x\n",
                                   std::string(5000, '#'), "grid=coarse\n", "grid=fine\ngrid=fine\n"};
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        write(text);
        const PaceReading reading = read_pace(file);
        EXPECT_EQ(reading.frames_per_second, default_pace);
        EXPECT_EQ(reading.grid, "");
        EXPECT_NE(reading.complaint.find(file.string()), std::string::npos) << reading.complaint;
    }
    write("# comment\n\n  pace=120  \r\n");
    EXPECT_EQ(read_pace(file).frames_per_second, 120);
    EXPECT_TRUE(read_pace(file).complaint.empty());
    // A folder where the file should be cannot be read.
    std::filesystem::remove(file);
    std::filesystem::create_directories(file);
    EXPECT_FALSE(read_pace(file).complaint.empty());
    EXPECT_TRUE(write_pace(file, 30).has_value());
}

TEST_F(SettingsFolder, ALinkedFileIsWrittenThroughTheLink) {
    const std::filesystem::path kept = dir / "dotfiles" / "ondulor-settings";
    std::filesystem::create_directories(kept.parent_path());
    std::ofstream(kept) << "pace=60\n";
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::create_symlink("../dotfiles/ondulor-settings", file);
    ASSERT_FALSE(write_pace(file, 120));
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(read_pace(kept).frames_per_second, 120);
    EXPECT_EQ(read_pace(file).frames_per_second, 120);
}

TEST_F(SettingsFolder, OnAFullDisk_theOldFileStays_andTheCauseIsSaid) {
    ONDULOR_SMALL_DISK(file.parent_path(), 16 * 1024);
    write("pace=60\n");
    std::ofstream filler(file.parent_path() / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())).flush()) {
    }
    filler.close();
    const auto why = write_pace(file, 120);
    ASSERT_TRUE(why);
    EXPECT_NE(why->find("No space left on device"), std::string::npos) << *why;
    EXPECT_EQ(read_pace(file).frames_per_second, 60);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
}

TEST(PictureScale, EachWindowPixelShowsThePagePixelUnderItsCentre) {
    // At 1280 × 960 a page column is exactly two window columns; rows are 2 or 3 high.
    for (int x = 0; x < 1280; ++x) ASSERT_EQ(source_of(x, 1280, screen_width), x / 2);
    EXPECT_EQ(source_of(0, 960, screen_height), 0);
    EXPECT_EQ(source_of(959, 960, screen_height), 349);
    for (int target : {350, 351, 480, 720, 960, 1199}) {
        int previous = -1;
        for (int j = 0; j < target; ++j) {
            const int row = source_of(j, target, screen_height);
            ASSERT_GE(row, previous);
            ASSERT_LE(row, previous + 1) << "a page row skipped at " << target;
            previous = row;
        }
        EXPECT_EQ(previous, screen_height - 1);
    }

    auto page = std::make_unique<PagePixels>();
    for (std::size_t i = 0; i < page->size(); ++i) (*page)[i] = static_cast<std::uint8_t>((i * 7 + i / 640) % 16);
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = 0x100u + static_cast<std::uint32_t>(i);
    for (auto [w, h] : {std::pair{960, 720}, std::pair{1280, 960}, std::pair{427, 320}}) {
        PictureScaler scaler;
        scaler.resize(w, h);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(w * h));
        scaler.scale(*page, colours, out.data(), w, PageRect{0, 0, w, h});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(out[static_cast<std::size_t>(y * w + x)],
                          colours[(*page)[static_cast<std::size_t>(source_of(y, h, screen_height) * screen_width +
                                                                   source_of(x, w, screen_width))]])
                    << w << " x " << h << " at " << x << ", " << y;
        // The window part that shows a page rectangle: every window pixel
        // that shows a pixel of it, and no other.
        const PageRect part = scaler.covering(PageRect{100, 50, 10, 5});
        for (int x = 0; x < w; ++x) {
            const int column = source_of(x, w, screen_width);
            EXPECT_EQ(x >= part.x && x < part.x + part.w, column >= 100 && column <= 109) << w << ": " << x;
        }
        for (int y = 0; y < h; ++y) {
            const int row = source_of(y, h, screen_height);
            EXPECT_EQ(y >= part.y && y < part.y + part.h, row >= 50 && row <= 54) << h << ": " << y;
        }
    }
}

TEST(Messages, TextInTheFontOnAFramedBox) {
    FontFace face;
    face.cell_height = 14;
    face.first_char = 'A';
    face.char_count = 1;
    face.rows.assign(14, 0x81);  // "A": its leftmost and rightmost column
    MessagePicture picture;
    draw_message(face, "AB", picture);
    EXPECT_EQ(picture.w, 2 * 8 + 2 * MessagePicture::padding);
    EXPECT_EQ(picture.h, 14 + 2 * MessagePicture::padding);
    const int p = MessagePicture::padding;
    EXPECT_EQ(picture.at(0, 0), MessagePicture::frame);
    EXPECT_EQ(picture.at(picture.w - 1, picture.h - 1), MessagePicture::frame);
    EXPECT_EQ(picture.at(p, p), MessagePicture::ink);
    EXPECT_EQ(picture.at(p + 7, p + 13), MessagePicture::ink);
    EXPECT_EQ(picture.at(p + 1, p), MessagePicture::background);
    EXPECT_EQ(picture.at(p + 8, p), MessagePicture::background);  // "B" is not in the face
    draw_message(face, std::string(200, 'A'), picture);
    EXPECT_EQ(picture.w, MessagePicture::max_w);
    // Lines apart at '\n': as wide as the longest, at most most_lines of them.
    draw_message(face, "A\nAAA\nAA", picture);
    EXPECT_EQ(picture.w, 3 * 8 + 2 * p);
    EXPECT_EQ(picture.h, 3 * 14 + 2 * p);
    EXPECT_EQ(picture.at(p + 16, p + 14), MessagePicture::ink);        // the second line's third "A"
    EXPECT_EQ(picture.at(p + 16, p), MessagePicture::background);       // the first line has one
    draw_message(face, std::string(20, '\n'), picture);
    EXPECT_EQ(picture.h, MessagePicture::max_h - (16 - 14) * MessagePicture::most_lines);
}

struct PlaceCase {
    int out_w, out_h;
    int message_w;
    int scale;
    bool in_margin;
};

// 24 pixels high, as a message in the screen font is.
TEST(Messages, InTheMarginWhereOneHoldsThemElseOverThePictureReadableAtAnySize) {
    constexpr int message_h = 24;
    constexpr int band_row = 100;
    const PlaceCase cases[] = {
        {320, 240, 200, 1, false},    // the smallest window
        {960, 720, 200, 2, false},
        {1600, 1200, 200, 4, false},  // full screen on a 4:3 display
        {960, 720, 600, 1, false},    // too long for twice its size
        {1200, 960, 200, 1, true},    // a bar 30 pixels high above the picture holds it once
        {960, 900, 200, 2, true},     // a bar of 90 pixels holds it at the picture's own scale
        {1920, 1080, 200, 1, true},   // full screen at 16:9: a bar 240 pixels wide beside the picture
        {1920, 1080, 400, 3, false},  // too wide for the side bar
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.out_w << " x " << c.out_h << ", " << c.message_w << " wide");
        const PictureRect r = letterbox(c.out_w, c.out_h);
        const MessagePlace place = place_message(c.out_w, c.out_h, c.message_w, message_h, band_row);
        EXPECT_EQ(place.scale, c.scale);
        EXPECT_EQ(message_in_margin(c.out_w, c.out_h, c.message_w, message_h), c.in_margin);
        const int right = place.x + c.message_w * place.scale;
        const int bottom = place.y + message_h * place.scale;
        EXPECT_GE(place.x, 0);
        EXPECT_LE(right, c.out_w);
        const bool inside = place.x >= r.x && right <= r.x + r.w && place.y >= r.y && bottom <= r.y + r.h;
        const bool outside = right <= r.x || place.x >= r.x + r.w || bottom <= r.y || place.y >= r.y + r.h;
        EXPECT_EQ(outside, c.in_margin);
        EXPECT_EQ(inside, !c.in_margin);
        if (!c.in_margin) {
            EXPECT_EQ(place.y, r.y + (band_row * r.h + screen_height - 1) / screen_height);
        }
    }
}

// A page with the read-out lines at the top, a curve across rows 120–200 in
// the middle, axis labels at rows 280–290: the message goes between the
// read-outs and the curve; with text everywhere, where there is least.
TEST(Messages, OverThePictureInTheBandThatHoldsNothing) {
    auto page = std::make_unique<PagePixels>();
    const auto fill = [&](int y0, int y1, int x0, int x1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) (*page)[static_cast<std::size_t>(y * screen_width + x)] = 14;
    };
    fill(20, 59, 0, 639);     // read-outs and the legend: never covered anyway
    fill(60, 61, 300, 300);   // the tip of an axis
    fill(120, 200, 100, 500);
    fill(280, 290, 0, 639);
    EXPECT_EQ(quiet_band(*page, 300, 30), 62);
    EXPECT_EQ(quiet_band(*page, 300, 58), 62);
    EXPECT_EQ(quiet_band(*page, 300, 59), 201);  // too high for the gap above the curve: the one below it
    fill(60, 325, 0, 639);
    fill(150, 170, 200, 439);  // everything full but a hole
    for (int y = 150; y <= 170; ++y)
        for (int x = 200; x <= 439; ++x) (*page)[static_cast<std::size_t>(y * screen_width + x)] = 0;
    EXPECT_EQ(quiet_band(*page, 240, 21), 150);
    EXPECT_GE(quiet_band(*page, 640, 400), first_message_row);
}

}  // namespace
}  // namespace ondulor
