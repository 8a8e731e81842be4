// The pieces of a recording on their own: which rectangle changed, the
// replay store's pictures read back in any order, and GIF files read back
// pixel by pixel with their delays.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "recording/gif_file.h"
#include "viewer/frame_store.h"
#include "viewer/page_changes.h"
#include "platform/raster.h"
#include "gif_reader.h"
#include "scratch_dir.h"

namespace ondulor {
namespace {

using testing::read_gif;
using testing::recording_picture;

// The pixels of a frame's rectangle that the picture before it shows already.
long unchanged_in(const testing::GifPicture& before, const testing::GifPicture& frame) {
    long n = 0;
    for (int y = frame.y; y < frame.y + frame.h; ++y)
        for (int x = frame.x; x < frame.x + frame.w; ++x) {
            const auto at = static_cast<std::size_t>(y * testing::recording_width + x);
            n += before.pixels[at] == frame.pixels[at] ? 1 : 0;
        }
    return n;
}

// Picture k of a little animation: a moving filled box and a line over a
// background that changes every 10 pictures, so that changes are sometimes
// small, sometimes the whole page.
std::unique_ptr<PagePixels> picture(int k) {
    Raster raster;
    raster.set_color(k / 10 % 3);
    raster.rectangle(0, 0, screen_width - 1, screen_height - 1, true);
    raster.set_color(4 + k % 11);
    raster.rectangle(10 + 5 * k, 20 + k % 7, 60 + 5 * k, 90, true);
    raster.move_to(600, 300 - k);
    raster.set_color(15);
    raster.line_to(639, 300);
    return std::make_unique<PagePixels>(raster.page(0));
}

TEST(ChangedRect, SmallestRectangleOutsideWhichThePagesAgree) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> changed;  // pixels set in the second page
        PageRect expected;
    };
    const Case cases[] = {
        {"nothing", {}, {0, 0, 0, 0}},
        {"one pixel", {{5, 7}}, {5, 7, 1, 1}},
        {"the corners", {{0, 0}, {639, 349}}, {0, 0, 640, 350}},
        {"two pixels apart", {{100, 30}, {20, 200}}, {20, 30, 81, 171}},
        {"the last column", {{639, 10}, {639, 12}}, {639, 10, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto before = std::make_unique<PagePixels>();
        auto after = std::make_unique<PagePixels>();
        for (auto [x, y] : c.changed) (*after)[static_cast<std::size_t>(y * screen_width + x)] = 9;
        const PageRect r = changed_rect(*before, *after);
        EXPECT_EQ(r.empty(), c.changed.empty());
        if (c.changed.empty()) continue;
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
    }
}

TEST(FrameStore, EveryPictureComesBackInAnyOrder) {
    constexpr int count = 80;
    FrameStore store(200, 8 << 20);
    for (int k = 0; k < count; ++k) ASSERT_TRUE(store.add(*picture(k))) << k;
    ASSERT_EQ(store.size(), static_cast<std::size_t>(count));
    auto page = std::make_unique<PagePixels>();
    std::size_t current = ~std::size_t{0};
    // Forwards one by one, backwards one by one, and jumps.
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    for (int k = count - 1; k >= 0; --k) order.push_back(k);
    for (int k : {40, 3, 79, 0, 33, 64, 65, 31, 32}) order.push_back(k);
    for (int k : order) {
        store.load(static_cast<std::size_t>(k), *page, current);
        ASSERT_EQ(current, static_cast<std::size_t>(k));
        ASSERT_TRUE(*page == *picture(k)) << "picture " << k;
    }
    // The last picture drawn on while it was shown: kept as it ended.
    store.replace_last(*picture(99));
    store.replace_last(*picture(98));
    ASSERT_EQ(store.size(), static_cast<std::size_t>(count));
    current = ~std::size_t{0};
    for (int k : {count - 2, count - 1}) {
        store.load(static_cast<std::size_t>(k), *page, current);
        EXPECT_TRUE(*page == *picture(k == count - 1 ? 98 : k)) << "picture " << k;
    }
}

TEST(FrameStore, AFullStoreKeepsTheFirstPicturesAndNoMore) {
    // Bounded by the number of pictures, and by the bytes.
    FrameStore by_count(5, 8 << 20);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(by_count.add(*picture(k)), k < 5) << k;
    EXPECT_TRUE(by_count.full());
    EXPECT_EQ(by_count.size(), 5u);

    FrameStore by_bytes(100, 300'000);  // one whole picture, a few changes
    int kept = 0;
    while (kept < 100 && by_bytes.add(*picture(kept))) ++kept;
    EXPECT_GE(kept, 1);
    EXPECT_LT(kept, 100);
    EXPECT_LE(by_bytes.bytes_used(), by_bytes.max_bytes());
    auto page = std::make_unique<PagePixels>();
    std::size_t current = ~std::size_t{0};
    by_bytes.load(static_cast<std::size_t>(kept - 1), *page, current);
    EXPECT_TRUE(*page == *picture(kept - 1));

    by_bytes.clear();
    EXPECT_EQ(by_bytes.size(), 0u);
    EXPECT_TRUE(by_bytes.add(*picture(50)));
}

struct GifFolder : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        dir = make_scratch_dir(std::string("ondulor-gif-") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(GifFolder, PicturesComeBackAt4To3WithTheStandardColoursAndThePace) {
    std::string error;
    auto writer = GifWriter::create(dir / "a.gif", 15.0, false, error);
    ASSERT_TRUE(writer) << error;
    constexpr int count = 30;
    for (int k = 0; k < count; ++k) ASSERT_TRUE(writer->add(*picture(k)));
    ASSERT_TRUE(writer->add(*picture(count - 1)));  // the same picture again is a frame of its own
    writer->hold(2.0);
    ASSERT_FALSE(writer->finish());

    const auto gif = read_gif(dir / "a.gif", error);
    ASSERT_TRUE(gif) << error;
    ASSERT_GT(gif->palette.size(), standard_palette.size());  // room for the transparent value
    for (std::size_t i = 0; i < standard_palette.size(); ++i) EXPECT_EQ(gif->palette[i], standard_palette[i]);
    ASSERT_EQ(gif->pictures.size(), static_cast<std::size_t>(count + 1));
    int total_cs = 0;
    for (int k = 0; k <= count; ++k) {
        const auto& p = gif->pictures[static_cast<std::size_t>(k)];
        ASSERT_TRUE(p.pixels == recording_picture(*picture(std::min(k, count - 1)))) << "picture " << k;
        if (k < count) {
            EXPECT_TRUE(p.delay_cs == 6 || p.delay_cs == 7) << p.delay_cs;
            total_cs += p.delay_cs;
        }
    }
    // 15 frames a second on average; the last picture stays 2 s longer.
    EXPECT_EQ(total_cs, 200);
    EXPECT_EQ(gif->pictures.back().delay_cs, 207);
    // Only what changed is written: the repeated picture is one pixel.
    EXPECT_EQ(gif->pictures.back().w * gif->pictures.back().h, 1);
    EXPECT_LT(gif->pictures[1].w * gif->pictures[1].h, testing::recording_width * testing::recording_height);
}

TEST_F(GifFolder, InsideEachRectangleExactlyTheUnchangedPixelsAreTransparent) {
    std::string error;
    auto writer = GifWriter::create(dir / "t.gif", 15.0, false, error);
    ASSERT_TRUE(writer) << error;
    constexpr int count = 25;  // the background changes at 10 and 20: whole pictures
    for (int k = 0; k < count; ++k) ASSERT_TRUE(writer->add(*picture(k)));
    ASSERT_FALSE(writer->finish());
    const auto gif = read_gif(dir / "t.gif", error);
    ASSERT_TRUE(gif) << error;
    ASSERT_EQ(gif->pictures.size(), static_cast<std::size_t>(count));
    const auto& first = gif->pictures.front();
    EXPECT_EQ(first.transparent, -1);
    EXPECT_EQ(first.w * first.h, testing::recording_width * testing::recording_height);
    for (std::size_t k = 1; k < gif->pictures.size(); ++k) {
        SCOPED_TRACE(k);
        const auto& p = gif->pictures[k];
        // A transparent pixel that changed would leave the old colour, which
        // the comparison with the picture finds; every unchanged one is transparent.
        ASSERT_TRUE(p.pixels == recording_picture(*picture(static_cast<int>(k))));
        EXPECT_GE(p.transparent, static_cast<int>(standard_palette.size()));
        EXPECT_EQ(p.transparent_pixels, unchanged_in(gif->pictures[k - 1], p));
        EXPECT_GT(p.transparent_pixels, 0);
    }
}

TEST_F(GifFolder, AtAFastPacePicturesTooShortToShowAreFoldedIntoTheNext) {
    std::string error;
    auto writer = GifWriter::create(dir / "fast.gif", 240.0, false, error);
    ASSERT_TRUE(writer) << error;
    constexpr int count = 48;  // 0.2 s
    for (int k = 0; k < count; ++k) ASSERT_TRUE(writer->add(*picture(k)));
    ASSERT_FALSE(writer->finish());
    const auto gif = read_gif(dir / "fast.gif", error);
    ASSERT_TRUE(gif) << error;
    int total_cs = 0;
    for (const auto& p : gif->pictures) {
        EXPECT_GE(p.delay_cs, GifWriter::shortest_delay_cs);
        total_cs += p.delay_cs;
    }
    EXPECT_NEAR(total_cs, 20, GifWriter::shortest_delay_cs);  // the last picture lasts at least the shortest delay
    EXPECT_LT(gif->pictures.size(), static_cast<std::size_t>(count));
    EXPECT_TRUE(gif->pictures.back().pixels == recording_picture(*picture(count - 1)));
}

TEST_F(GifFolder, AnExclusiveFileNeverReplacesOneThatExists) {
    std::string error;
    ASSERT_TRUE(GifWriter::create(dir / "run.gif", 15.0, true, error));
    const auto size = std::filesystem::file_size(dir / "run.gif");
    EXPECT_FALSE(GifWriter::create(dir / "run.gif", 15.0, true, error));
    EXPECT_NE(error.find("run.gif"), std::string::npos) << error;
    EXPECT_EQ(std::filesystem::file_size(dir / "run.gif"), size);
    EXPECT_FALSE(GifWriter::create(dir / "no-such-folder" / "x.gif", 15.0, false, error));
    EXPECT_NE(error.find("x.gif"), std::string::npos) << error;
}

}  // namespace
}  // namespace ondulor
