// The replay of a kept run: pictures at the pace from the first, a pause at
// the last, stepping while paused, and which keys it takes.
#include "viewer/replay_player.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/key_source.h"
#include "viewer/viewer_keys.h"

namespace ondulor {
namespace {

constexpr double frame = 1.0 / 15;
constexpr double catch_up = 4.0 / 60;

// A run of `count` pictures, picture i marked by the value i at pixel (i, 0).
std::unique_ptr<FrameStore> run_of(int count) {
    auto store = std::make_unique<FrameStore>(64, 1 << 20);
    auto page = std::make_unique<PagePixels>();
    for (int i = 0; i < count; ++i) {
        (*page)[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(1 + i % 15);
        store->add(*page);
    }
    return store;
}

// Which picture of run_of the player shows.
int shown(const ReplayPlayer& player) {
    int i = 0;
    while (i < screen_width && player.picture()[static_cast<std::size_t>(i)] != 0) ++i;
    return i - 1;
}

TEST(ReplayPlayer, PlaysAtThePaceFromTheFirstPictureAndPausesAtTheLast) {
    const auto store = run_of(10);
    ReplayPlayer player(*store);
    double t = 0;
    player.start(t, frame);
    EXPECT_EQ(shown(player), 0);
    for (int i = 1; i < 9; ++i) {
        t += frame;
        EXPECT_FALSE(player.advance(t, frame, catch_up));
        EXPECT_EQ(shown(player), i);
    }
    t += frame;
    EXPECT_TRUE(player.advance(t, frame, catch_up));  // the last picture
    EXPECT_TRUE(player.paused());
    EXPECT_EQ(shown(player), 9);
    EXPECT_FALSE(player.advance(t + 1, frame, catch_up));  // and it stays
    // Space at the end plays it again from the first picture.
    EXPECT_EQ(player.key(key_word::space, t, frame), ReplayPlayer::Reply::playing);
    EXPECT_EQ(shown(player), 0);
    EXPECT_FALSE(player.paused());
}

TEST(ReplayPlayer, SeveralPicturesPassForOneShownWhenThePaceOutrunsTheScreen) {
    const auto store = run_of(30);
    ReplayPlayer player(*store);
    player.start(0, 1.0 / 480);
    player.advance(1.0 / 60 + 1e-6, 1.0 / 480, catch_up);
    EXPECT_EQ(shown(player), 8);
}

TEST(ReplayPlayer, StepsOnlyWhilePausedAndNeverPastEitherEnd) {
    const auto store = run_of(3);
    ReplayPlayer player(*store);
    player.start(0, frame);
    EXPECT_EQ(player.key(key_word::right, 0, frame), ReplayPlayer::Reply::stepped);
    EXPECT_EQ(shown(player), 0);  // playing: the arrows do nothing
    EXPECT_EQ(player.key(key_word::space, 0, frame), ReplayPlayer::Reply::paused);
    const std::uint16_t steps[] = {key_word::left, key_word::right, key_word::right, key_word::right, key_word::left};
    const int expected[] = {0, 1, 2, 2, 1};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        player.key(steps[i], 0, frame);
        EXPECT_EQ(shown(player), expected[i]) << "step " << i;
    }
    EXPECT_EQ(player.index(), 1u);
}

TEST(ReplayPlayer, OnlyF7AndEscEndItAndKeysOfTheProgramAreNotTaken) {
    const auto store = run_of(3);
    struct Case {
        std::uint16_t word;
        ReplayPlayer::Reply reply;
    };
    const Case cases[] = {
        {key_word::esc, ReplayPlayer::Reply::ended},
        {viewer_key_word::replay, ReplayPlayer::Reply::ended},
        {key_word::function_key(1), ReplayPlayer::Reply::not_taken},
        {key_word::function_key(2), ReplayPlayer::Reply::not_taken},
        {key_word::function_key(5), ReplayPlayer::Reply::not_taken},
        {key_word::enter, ReplayPlayer::Reply::not_taken},
        {0x1E61, ReplayPlayer::Reply::not_taken},  // 'a'
    };
    for (const Case& c : cases) {
        ReplayPlayer player(*store);
        player.start(0, frame);
        EXPECT_EQ(player.key(c.word, 0, frame), c.reply) << std::hex << c.word;
        EXPECT_EQ(player.active(), c.reply != ReplayPlayer::Reply::ended);
    }
}

TEST(ReplayPlayer, ALateLookCatchesUpWithTheScheduleAtOnce) {
    const auto store = run_of(40);
    ReplayPlayer player(*store);
    player.start(0, frame);
    player.advance(10 * frame + 0.001, frame, catch_up);  // ten frames late: all of them passed at once
    EXPECT_EQ(shown(player), 10);
    player.advance(10 * frame + frame / 2, frame, catch_up);
    EXPECT_EQ(shown(player), 10);  // the next one when its time comes
    player.advance(11 * frame + 0.001, frame, catch_up);
    EXPECT_EQ(shown(player), 11);
}

}  // namespace
}  // namespace ondulor
