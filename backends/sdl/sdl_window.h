#pragma once
// The window back end: shows the visible page in a resizable window at the
// 4:3 shape of the old display and delivers the keyboard as PC key words.
//
// Pace: flips of the visual page follow a schedule of frames per second
// (4, 8, 15, 30, 60, 120, 240 or 480; 15 at first), independent of the
// display's refresh; above the refresh rate several flips go to one shown
// refresh. The pace chosen is kept for the next start (pace_setting.h).
// Polling loops that find no key sleep until an event comes. While the
// window is minimised or hidden nothing is drawn, and flips keep their pace.
//
// Drawing: through SDL's renderer where there is a GPU; where the renderer
// is a software rasteriser (or there is none), our own nearest-neighbour
// scaler draws into the window surface, only the part that changed.
// ONDULOR_WINDOW_RENDERER=surface or =gpu forces either.
//
// Messages ("15 frames/s", a file written, the replay's state, console
// lines) appear for about 2 s over the picture and in the title; they are
// drawn into the window's own picture, never into the pages.
//
// Replay: from a run's first picture the window keeps every picture it
// shows, compressed in memory (up to 4096, in at most 32 MB).
//
// Keys the back end keeps for itself; the program never sees them:
//   PageUp / PageDown  the pace one step faster or slower
//   F7                 while the program waits for a key: replays the run from
//                      its first picture (Space pauses and goes on, Left and
//                      Right step while paused, F7 or Esc go back to the
//                      program's screen as it was); no key reaches the
//                      program during a replay
//   F8                 writes the run kept as run-NNNN.gif at the pace
//   F11                full screen on and off
//   F12                writes the picture shown at 1280 × 960, scaled as the
//                      window scales it, as screenshot-NNNN.png
// Files go to the working directory, at the first free number, never over
// an existing file.
// Closing the window ends the program as Esc in the menu does, from any screen:
// the keyboard is gone (gone()), every screen returns and the program ends.
//
// Environment, for tests and measurements:
//   ONDULOR_WINDOW_SIZE=WxH     the window's first size in pixels (e.g. 1280x960)
//   ONDULOR_WINDOW_STATS=1      how the window draws, then every 2 s of
//                               flipping a line on standard error with the
//                               frames shown and flips per second
//   ONDULOR_WINDOW_RENDERER=surface|gpu   how to draw, as above
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/key_source.h"
#include "platform/raster.h"

namespace ondulor {

class SdlWindow : public KeySource, public RasterObserver, public ConsoleListener {
public:
    // Opens the window (hidden until graphics mode), or returns nothing and
    // sets `error` when there is no display.
    static std::unique_ptr<SdlWindow> open(Raster& raster, std::string& error);
    ~SdlWindow() override;

    std::optional<std::uint16_t> poll() override;
    bool gone() const override;
    void idle() override;
    void service() override;

    void visual_page_changed() override;
    void graphics_mode_changed(bool graphics) override;
    void run_started() override;
    void run_ended() override;

    // Console lines and notices are shown as messages too, from here on
    // until the window is closed.
    void listen_to(Console& console);
    void console_said(std::string_view text) override;
    // A message over the picture and in the title, for about 2 s.
    void show_message(std::string_view text);

    struct Impl;

private:
    explicit SdlWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    Console* console_ = nullptr;
};

}  // namespace ondulor
