/*
 * Hands out each picture one step late: a page waits as pending until the start of the next one,
 * or finish, settles how long it lasted. form then scales it, blanks the pixels that match the
 * page last written, and remembers it as the new base for comparison. The frame returned points
 * into a buffer that the next form overwrites.
 */
#include "viewer/animation_frames.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ondulor {

namespace {

constexpr std::array<std::uint8_t, 16> page_values = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr PageRect whole_picture{0, 0, AnimationFrames::width, AnimationFrames::height};

}  // namespace

AnimationFrames::AnimationFrames(double frames_per_second)
    : frames_per_second_(frames_per_second > 0 ? frames_per_second : 15.0),
      values_(static_cast<std::size_t>(width) * height),
      before_line_(static_cast<std::size_t>(width)) {
    scaler_.resize(width, height);
}

long AnimationFrames::frame_time_cs(std::size_t n) const {
    // Rounding the start times instead of the delays keeps errors from adding up: at 15 frames per
    // second the starts 0, 7, 13, 20 give delays of 7, 6, 7.
    return std::lround(100.0 * static_cast<double>(n) / frames_per_second_) + held_cs_;
}

const AnimationFrame* AnimationFrames::add(const PagePixels& page) {
    const long now_cs = frame_time_cs(added_);
    ++added_;
    const AnimationFrame* complete = nullptr;
    if (has_pending_) {
        const long delay = now_cs - pending_start_cs_;
        // Too short to be shown: this picture takes the pending one's place and time.
        if (delay < shortest_delay_cs) {
            *pending_ = page;
            // pending_start_cs_ stays, so short times accumulate: with starts 0, 1, 2 the second
            // page replaces the first, and the third completes it with delay 2.
            return nullptr;
        }
        // Must come before *pending_ is overwritten, since form reads it.
        complete = &form(*pending_, delay);
    }
    *pending_ = page;
    has_pending_ = true;
    pending_start_cs_ = now_cs;
    return complete;
}

void AnimationFrames::replace_last(const PagePixels& page) {
    if (has_pending_) *pending_ = page;
}

void AnimationFrames::hold(double seconds) {
    if (seconds > 0) held_cs_ += std::lround(100.0 * seconds);
}

const AnimationFrame* AnimationFrames::finish() {
    if (!has_pending_) return nullptr;
    has_pending_ = false;
    // added_ numbers the picture that would come next, so its start is the last one's end.
    const long delay = std::max<long>(frame_time_cs(added_) - pending_start_cs_, shortest_delay_cs);
    return &form(*pending_, delay);
}

const AnimationFrame& AnimationFrames::form(const PagePixels& page, long delay_cs) {
    const bool first = formed_ == 0;
    PageRect rect = whole_picture;
    if (!first) {
        const PageRect changed = changed_rect(*written_, page);
        // The same picture again: one transparent pixel stands for its time.
        rect = changed.empty() ? PageRect{0, 0, 1, 1} : scaler_.covering(changed);
    }
    std::uint8_t* out = values_.data();
    for (int j = rect.y; j < rect.y + rect.h; ++j, out += rect.w) {
        scaler_.scale_line(page, page_values, out, j, rect.x, rect.w);
        if (first) continue;
        // Both pages are scaled alike, so equal values mean the pixel looks unchanged.
        scaler_.scale_line(*written_, page_values, before_line_.data(), j, rect.x, rect.w);
        for (int i = 0; i < rect.w; ++i)
            if (out[i] == before_line_[static_cast<std::size_t>(i)]) out[i] = transparent_value;
    }
    *written_ = page;
    ++formed_;
    // A GIF delay is a 16-bit field.
    frame_ = {rect, values_.data(), static_cast<int>(std::min(delay_cs, 65535L)), !first};
    return frame_;
}

}  // namespace ondulor
