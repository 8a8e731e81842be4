/*
 * Keeps a running due time that begin_flip advances by one frame and end_flip sleeps until;
 * presented records when the screen last changed, which decides whether a later flip is shown.
 */
#include "viewer/flip_pacer.h"

#include <algorithm>

namespace ondulor {

FlipPacer::FlipPacer(Clock& clock) : clock_(clock) {
    last_present_ = clock_.now();
    last_flip_ = last_present_;
    flip_due_ = last_present_;
}

bool FlipPacer::begin_flip(bool can_show) {
    const double t = clock_.now();
    last_flip_ = t;
    const double interval = frame_seconds();
    flip_due_ += interval;
    // At 15 frames per second and a 1/60 s refresh, both limits are about 67 ms.
    if (flip_due_ + std::max(interval, catch_up_refreshes * refresh_) < t) flip_due_ = t;
    // 0.99 and 0.95: a pace at the refresh rate shows every flip although
    // the clock's readings jitter around the refresh.
    const bool show = can_show && (interval >= refresh_ * 0.99 || t - last_present_ >= refresh_ * 0.95);
    if (!show) flip_not_shown_ = true;
    return show;
}

void FlipPacer::end_flip() {
    clock_.sleep_until(flip_due_);
    // Read after the wait, so quiet time counts from the flip's return.
    last_flip_ = clock_.now();
}

void FlipPacer::presented() {
    last_present_ = clock_.now();
    flip_not_shown_ = false;
}

bool FlipPacer::quiet_enough_to_show() const {
    const double t = clock_.now();
    return t - last_flip_ >= refresh_ * 0.5 && t - last_present_ >= refresh_ * 0.95;
}

}  // namespace ondulor
