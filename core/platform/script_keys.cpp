/*
 * Replays a key script poll by poll: a poll works off the snapshots and pace changes at the
 * current step, then answers with a key, a pointer press or, during a wait, nothing. next_ is the
 * place in the script, wait_left_ what remains of a wait already begun. After the last step, polls
 * go to the source behind the script, or give Esc if there is none.
 */
#include "platform/script_keys.h"

#include <string>

namespace ondulor {

ScriptKeySource::ScriptKeySource(KeyScript script, const Raster& raster, Console& console, KeySource* after,
                                 long max_polls, SnapWriter write_snap)
    : script_(std::move(script)),
      raster_(raster),
      console_(console),
      after_(after),
      max_polls_(max_polls),
      write_snap_(std::move(write_snap)) {}

void ScriptKeySource::take_pending_snaps() {
    while (next_ < script_.steps.size()) {
        if (const auto* pace = std::get_if<ScriptPace>(&script_.steps[next_])) {
            if (after_) after_->choose_pace(pace->frames_per_second);
            ++next_;
            continue;
        }
        const auto* snap = std::get_if<ScriptSnap>(&script_.steps[next_]);
        // A key, point or wait needs a poll of its own, so the walk stops there. A snapshot after
        // a key is therefore taken on the next poll, when the program has had its chance to draw.
        if (!snap) return;
        if (auto error = write_snap_(raster_.page(raster_.visual_page()), snap->path)) {
            console_.line("ondulor: snapshot not written: " + *error);
            snap_failed_ = true;
        }
        ++next_;
    }
}

std::optional<std::uint16_t> ScriptKeySource::poll() {
    ++polls_;
    if (gone()) return std::nullopt;
    // With a limit of 5, five polls are served and the sixth stops. The gone() test above keeps
    // the message from being repeated.
    if (max_polls_ > 0 && polls_ > max_polls_) {
        console_.line("ondulor: stopped after " + std::to_string(max_polls_) +
                      " keyboard polls (--max-polls); the program was still waiting for keys");
        past_poll_limit_ = true;
        return std::nullopt;
    }
    if (after_ && !finished()) {
        after_->service();
        if (after_->gone()) return std::nullopt;
        // A key pressed while the script waits ends the script and acts at
        // once: a long wait must not hold the student's keys back.
        if (waiting()) {
            if (const auto word = from_after()) {
                next_ = script_.steps.size();
                wait_left_ = -1;
                return word;
            }
        }
    }
    for (;;) {
        take_pending_snaps();
        if (finished()) break;
        const ScriptStep& step = script_.steps[next_];
        if (const auto* wait = std::get_if<ScriptWait>(&step)) {
            // wait:2 gives exactly two empty polls: the count goes 2, 1 on the first and 0 on the
            // second, which also moves next_ on, so the third poll gets the following step.
            if (wait_left_ < 0) wait_left_ = wait->polls;
            if (wait_left_ == 0) {  // wait:0, or the wait has run out
                wait_left_ = -1;
                ++next_;
                continue;
            }
            if (--wait_left_ == 0) {
                wait_left_ = -1;
                ++next_;
            }
            return std::nullopt;
        }
        ++next_;
        if (const auto* point = std::get_if<ScriptPoint>(&step)) {
            pointer_ = point->at;
            return key_word::pointer_press;
        }
        return std::get<ScriptKey>(step).word;
    }
    if (after_) return from_after();
    return key_word::esc;
}

bool ScriptKeySource::waiting() const {
    return !finished() && std::holds_alternative<ScriptWait>(script_.steps[next_]);
}

// Needs a non-null after_. The position is copied so that pointer_position() answers for either
// source.
std::optional<std::uint16_t> ScriptKeySource::from_after() {
    const auto word = after_->poll();
    if (word == key_word::pointer_press) pointer_ = after_->pointer_position();
    return word;
}

void ScriptKeySource::idle() {
    if (after_ && finished()) after_->idle();
}

void ScriptKeySource::service() {
    if (after_) after_->service();
}

}  // namespace ondulor
