#pragma once
// The replay of a run kept in a FrameStore: plays its pictures at the pace
// from the first, stops at the last, pauses, and steps while paused.
//
// Keys during a replay (no key reaches the program then):
//   Space        pauses and goes on; at the end, plays it again
//   Left, Right  one picture back or on while paused
//   F7, Esc      ends the replay
// Any other key is not taken: the caller says how to leave the replay.
#include <cstddef>
#include <cstdint>

#include "platform/raster.h"
#include "viewer/frame_store.h"

namespace ondulor {

class ReplayPlayer {
public:
    explicit ReplayPlayer(const FrameStore& store) : store_(store) {}

    // From the first picture, the next one due a frame from `now`.
    void start(double now, double frame_seconds);
    void stop() { active_ = false; }

    bool active() const { return active_; }
    bool paused() const { return paused_; }
    bool at_end() const { return index_ + 1 >= store_.size(); }
    std::size_t index() const { return index_; }
    // The picture to show, and a number that changes with every new one.
    const PagePixels& picture() const { return page_; }
    std::uint64_t picture_number() const { return loads_; }
    // The part of the picture that changed since this was last asked (the
    // whole picture after the start), for the screen to redraw.
    PageRect take_changes() {
        const PageRect r = changes_;
        changes_ = {};
        return r;
    }
    double next_due() const { return next_due_; }

    // Moves on by the clock (above the refresh rate several pictures pass
    // for one shown; more than `catch_up_seconds` late starts the schedule
    // afresh). True when this reached the last picture, which pauses.
    bool advance(double now, double frame_seconds, double catch_up_seconds);

    enum class Reply { ended, paused, playing, stepped, not_taken };
    Reply key(std::uint16_t word, double now, double frame_seconds);

private:
    void load(std::size_t i);

    const FrameStore& store_;
    bool active_ = false;
    bool paused_ = false;
    std::size_t index_ = 0;
    std::size_t loaded_ = ~std::size_t{0};  // the picture page_ holds, for the store's stepping
    std::uint64_t loads_ = 0;
    double next_due_ = 0;
    PageRect changes_ = whole_page;
    PagePixels page_{};
};

}  // namespace ondulor
