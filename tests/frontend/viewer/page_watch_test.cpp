// A watched page's changes shared by its readers, and the replay store fed
// with them: every picture comes back, also the last one replaced after the
// store filled up.
#include "viewer/page_changes.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "viewer/frame_store.h"

namespace ondulor {
namespace {

void expect_rect(const PageRect& got, const PageRect& want) {
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.w, want.w);
    EXPECT_EQ(got.h, want.h);
}

void set(PagePixels& page, int x, int y, std::uint8_t value) {
    page[static_cast<std::size_t>(y * screen_width + x)] = value;
}

TEST(PageWatch, EachReaderGetsEveryChangeSinceItLastTookItsShare) {
    PageWatch watch;
    auto page = std::make_unique<PagePixels>();
    watch.look(*page);
    expect_rect(watch.share(0).bounds(), whole_page);  // nothing seen before the first look
    watch.taken(0);
    watch.taken(1);
    watch.look(*page);
    EXPECT_TRUE(watch.share(0).empty());
    set(*page, 10, 20, 3);
    watch.look(*page);
    expect_rect(watch.share(0).bounds(), {10, 20, 1, 1});
    watch.taken(0);
    set(*page, 100, 5, 4);
    watch.look(*page);
    expect_rect(watch.share(0).bounds(), {100, 5, 1, 1});
    expect_rect(watch.share(1).bounds(), {10, 5, 91, 16});  // reader 1 did not take the first
    set(*page, 10, 20, 0);                          // back as it was seen before
    watch.look(*page);
    expect_rect(watch.share(0).bounds(), {10, 5, 91, 16});
    watch.forget(0);
    expect_rect(watch.share(0).bounds(), whole_page);
    expect_rect(bounding({}, {1, 2, 3, 4}), {1, 2, 3, 4});
}

TEST(ChangedParts, EveryChangedPixelIsInABandAndTheBandsHoldTheChangedRectangleOnly) {
    std::mt19937 engine(5);
    auto before = std::make_unique<PagePixels>();
    auto after = std::make_unique<PagePixels>();
    for (int k = 0; k < 300; ++k) {
        *after = *before;
        const int spots = static_cast<int>(engine() % 7);
        for (int n = 0; n < spots; ++n)
            set(*after, static_cast<int>(engine() % screen_width), static_cast<int>(engine() % screen_height),
                static_cast<std::uint8_t>(1 + engine() % 15));
        const PageChanges parts = changed_parts(*before, *after);
        const PageRect all = changed_rect(*before, *after);
        ASSERT_EQ(parts.empty(), all.empty()) << k;
        ASSERT_LE(parts.count, PageChanges::most);
        if (!all.empty()) expect_rect(parts.bounds(), all);
        for (int y = 0; y < screen_height; ++y)
            for (int x = 0; x < screen_width; ++x) {
                const auto at = static_cast<std::size_t>(y * screen_width + x);
                if ((*before)[at] == (*after)[at]) continue;
                bool inside = false;
                for (int r = 0; r < parts.count; ++r) {
                    const PageRect& p = parts.rects[static_cast<std::size_t>(r)];
                    inside = inside || (x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h);
                }
                ASSERT_TRUE(inside) << "pixel " << x << ", " << y << " of picture " << k;
            }
        // Bands stand apart by more than the rows that join them.
        for (int r = 1; r < parts.count - 1; ++r) {
            const PageRect& a = parts.rects[static_cast<std::size_t>(r - 1)];
            EXPECT_GE(parts.rects[static_cast<std::size_t>(r)].y - (a.y + a.h), PageChanges::joined_rows);
        }
        std::swap(before, after);
    }
}

// Picture k: a short line at row k whose length grows with k.
void draw_picture(PagePixels& page, int k) {
    for (int x = 0; x < 3 + k; ++x) set(page, x, k % screen_height, static_cast<std::uint8_t>(1 + k % 15));
}

TEST(FrameStore, FedTheWatchedChangesItGivesBackEveryPictureAndTheLastReplacedWhenFull) {
    FrameStore store(50, 8 << 20);
    PageWatch watch;
    auto page = std::make_unique<PagePixels>();
    std::vector<std::unique_ptr<PagePixels>> kept;
    const auto keep = [&] {
        watch.look(*page);
        if (!store.add(*page, watch.share(0).bounds())) return false;
        watch.taken(0);
        kept.push_back(std::make_unique<PagePixels>(*page));
        return true;
    };
    int k = 0;
    while (keep()) draw_picture(*page, ++k);
    ASSERT_EQ(kept.size(), 50u);
    // Pictures that came while it was full, then drawn on: the last kept becomes that.
    draw_picture(*page, ++k);
    draw_picture(*page, ++k);
    EXPECT_FALSE(keep());
    set(*page, 600, 300, 9);
    watch.look(*page);
    store.replace_last(*page, watch.share(0).bounds());
    *kept.back() = *page;
    auto back = std::make_unique<PagePixels>();
    std::size_t current = ~std::size_t{0};
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const PageRect rewritten = store.load(i, *back, current);
        EXPECT_FALSE(rewritten.empty()) << i;
        ASSERT_TRUE(*back == *kept[i]) << "picture " << i;
    }
    // Loading the same picture again rewrites nothing; a step back rebuilds it whole.
    EXPECT_TRUE(store.load(kept.size() - 1, *back, current).empty());
    expect_rect(store.load(kept.size() - 2, *back, current), whole_page);
}

}  // namespace
}  // namespace ondulor
