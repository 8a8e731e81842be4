/*
 * Runs a replay on the times its caller passes in: start shows the first picture, advance moves to
 * the one due, and key pauses, steps or ends it. Each change of picture goes through load, which
 * gathers the changed area until take_changes collects it. Playback that reaches the last picture
 * pauses there.
 */
#include "viewer/replay_player.h"

#include "platform/key_source.h"
#include "viewer/viewer_keys.h"

namespace ondulor {

void ReplayPlayer::start(double now, double frame_seconds) {
    active_ = true;
    paused_ = false;
    // Marks page_ as holding no picture, so that nothing is stepped from an earlier run's.
    loaded_ = ~std::size_t{0};
    changes_ = whole_page;
    load(0);
    next_due_ = now + frame_seconds;
}

void ReplayPlayer::load(std::size_t i) {
    changes_ = bounding(changes_, store_.load(i, page_, loaded_));
    index_ = i;
    ++loads_;
}

bool ReplayPlayer::advance(double now, double frame_seconds, double catch_up_seconds) {
    if (!active_ || paused_ || now < next_due_) return false;
    std::size_t i = index_;
    // With frames of 0.1 s, a picture due at 1.0 and now at 1.25, three pictures pass and the next
    // is due at 1.3; only the last of them is loaded.
    while (now >= next_due_ && i + 1 < store_.size()) {
        ++i;
        next_due_ += frame_seconds;
    }
    if (now > next_due_ + catch_up_seconds) next_due_ = now;
    if (i != index_) load(i);
    if (!at_end()) return false;
    paused_ = true;
    return true;
}

ReplayPlayer::Reply ReplayPlayer::key(std::uint16_t word, double now, double frame_seconds) {
    if (word == key_word::esc || word == viewer_key_word::replay) {
        active_ = false;
        return Reply::ended;
    }
    if (word == key_word::space) {
        if (paused_ && at_end()) load(0);
        paused_ = !paused_;
        // Counting afresh from now keeps the time spent paused from being caught up.
        next_due_ = now + frame_seconds;
        return paused_ ? Reply::paused : Reply::playing;
    }
    if (word == key_word::left || word == key_word::right) {
        // Stepping is for a paused replay; while it plays the arrows do nothing.
        if (!paused_) return Reply::stepped;
        if (word == key_word::left && index_ > 0) load(index_ - 1);
        if (word == key_word::right && !at_end()) load(index_ + 1);
        return Reply::stepped;
    }
    return Reply::not_taken;
}

}  // namespace ondulor
