#pragma once
// The browser back end's screen and keyboard: shows the visible page in the
// page's canvas and delivers the browser's keys (and the on-screen keys) as
// PC key words.
//
// Every wait yields to the browser: a flip returns at the next animation
// frame that the pace allows (the page sets the pace), and a polling loop
// that finds no key shows what it drew and sleeps until a key comes, with no
// timer, so an idle page does not wake at all. While a key script types, the
// program yields for a moment every few milliseconds, so that a long wait:
// leaves the page answering. Drawing on the page being shown is presented
// from the polls, never faster than the display refreshes.
//
// F7 and F8 are the viewer's, as in the window (viewer/kept_run.h): the run
// shown is kept, replayed with its mark while the program waits for a key,
// and written as a GIF download a slice at a time between the polls.
//
// With each picture shown the page gets the numbers of the frame it shows
// (the replayed frame's during a replay), as the text of its numbers panel:
// the "Numbers" button beside the canvas.
#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/console.h"
#include "platform/key_source.h"
#include "platform/raster.h"
#include "viewer/clock.h"
#include "viewer/kept_run.h"
#include "viewer/numbers_panel.h"
#include "web/web_files.h"

namespace ondulor {

// The browser's steady clock, in seconds; a sleep yields to the page.
class PageClock : public Clock {
public:
    double now() const override;
    void sleep_until(double seconds) override;
};

class WebScreen : public KeySource, public RasterObserver {
public:
    WebScreen(Raster& raster, Console& console);
    ~WebScreen() override;
    WebScreen(const WebScreen&) = delete;
    WebScreen& operator=(const WebScreen&) = delete;

    std::optional<std::uint16_t> poll() override;
    void idle() override;
    void service() override;
    PagePoint pointer_position() const override { return pointer_; }
    void choose_pace(int frames_per_second) override;

    void visual_page_changed() override;
    void graphics_mode_changed(bool graphics) override;
    void run_started() override;
    void run_ended() override;
    void frame_measured(const FrameNumbers& numbers) override { kept_.frame_measured(numbers); }

private:
    using Steady = std::chrono::steady_clock;
    bool viewer_key(std::uint16_t word);
    void advance_replay();
    double frame_seconds() const;
    void present_if_due();
    void present();
    void yield_now_and_then();
    void hand_numbers();

    Raster& raster_;
    PageClock clock_;
    WebFiles files_;
    KeptRun kept_;
    bool graphics_ = false;
    bool waiting_ = false;  // the program waits for a key (no flip since it last idled)
    int shown_page_ = -1;
    std::uint64_t shown_generation_ = ~std::uint64_t{0};
    bool shown_replay_ = false;
    std::uint64_t shown_replay_picture_ = 0;
    bool must_present_ = true;
    Steady::time_point last_present_{};
    Steady::time_point last_yield_{};
    PagePoint pointer_{};
    // The numbers the page has: of this frame, or none (-1) when no run was shown.
    long handed_frame_ = -1;
    bool handed_replay_ = false;
    PanelText numbers_text_{};
};

}  // namespace ondulor
