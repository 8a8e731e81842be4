#pragma once
// When a flip of the visual page returns, and whether it is shown.
//
// Each flip returns at its time on a schedule at the pace (a schedule, so
// that the pace does not drift with the time drawing takes or with sleeps
// that overshoot). Above the display's refresh rate only one flip per
// refresh is shown; the others just keep time, and the last of them is shown
// once flipping stops. A flip that comes very late starts the schedule afresh
// instead of hurrying the next ones.
#include "viewer/clock.h"

namespace ondulor {

class FlipPacer {
public:
    // How far, in refreshes, flips may fall behind the schedule and still catch up.
    static constexpr double catch_up_refreshes = 4.0;

    explicit FlipPacer(Clock& clock);

    void set_pace(int frames_per_second) { pace_ = frames_per_second; }
    int pace() const { return pace_; }
    double frame_seconds() const { return 1.0 / pace_; }
    void set_refresh(double seconds) { refresh_ = seconds; }
    double refresh_seconds() const { return refresh_; }

    // A flip: moves the schedule on and says whether the flip is to be shown
    // now (when `can_show`, the picture can be seen at all).
    bool begin_flip(bool can_show);
    // After the picture was shown (or passed over): waits for the flip's time.
    void end_flip();
    // A picture went to the screen, by a flip or otherwise.
    void presented();
    // When the next picture may go to the screen: at most one a refresh, as
    // for flips above the refresh rate.
    double next_refresh() const { return last_present_ + refresh_ * 0.95; }

    // A flip was passed over since the last picture shown.
    bool flip_not_shown() const { return flip_not_shown_; }
    // Flipping has paused long enough, and the last picture is old enough,
    // for a change without a flip to be shown.
    bool quiet_enough_to_show() const;

private:
    Clock& clock_;
    int pace_ = 15;
    double refresh_ = 1.0 / 60.0;
    double last_present_ = 0;  // when a picture was last shown
    double last_flip_ = 0;     // when the program last flipped pages
    double flip_due_ = 0;      // when the flip now being paced is to return
    bool flip_not_shown_ = false;
};

}  // namespace ondulor
