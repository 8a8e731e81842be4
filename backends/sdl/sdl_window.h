#pragma once
// The window back end: shows the visible page in a resizable window at the
// 4:3 shape of the old display and delivers the keyboard as PC key words.
//
// What the window adds around the pages, the pace, the messages, the
// replay, the GIFs and the screenshots, is the viewer's (frontend/viewer/,
// whose keys viewer_keys.h lists: PageUp and PageDown the pace, F7 replay,
// F8 the run as run-NNNN.gif, F10 its keys, F11 full screen, F12
// screenshot-NNNN.png, Tab the numbers panel).
// The window presents the viewer's picture (presenter.h, one presenter per
// way of drawing: drawing_choice.h), turns SDL's keys into key words
// (sdl_keys.h), keeps the time (sdl_clock.h) and writes the files
// (disk_files.h). Polling loops that find no key sleep until an event comes.
//
// A click of the left mouse button or a finger on the picture reaches the
// program as a pointer press at that place of the page when it is let go
// (pointer_place.h), as a key of the browser's page acts on release.
//
// Closing the window ends the program as Esc in the menu does, from any screen:
// the keyboard is gone (gone()), every screen returns and the program ends.
//
// Environment, for tests and measurements:
//   ONDULOR_WINDOW_SIZE=WxH     the window's first size in pixels (e.g. 1280x960)
//   ONDULOR_WINDOW_STATS=1      how the window draws, then every 2 s of
//                               flipping a line on standard error with the
//                               frames shown and flips per second
//   ONDULOR_WINDOW_RENDERER=surface|gpu   how to draw (drawing_choice.h)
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
    // sets `error` when there is no display. The console's lines and notices
    // are shown as messages too, until the window is closed; the window's
    // own complaints go to the console.
    static std::unique_ptr<SdlWindow> open(Raster& raster, Console& console, std::string& error);
    ~SdlWindow() override;

    std::optional<std::uint16_t> poll() override;
    PagePoint pointer_position() const override;
    bool gone() const override;
    void idle() override;
    void service() override;
    void choose_pace(int frames_per_second) override;

    void visual_page_changed() override;
    void graphics_mode_changed(bool graphics) override;
    void run_started() override;
    void run_ended() override;
    void frame_measured(const FrameNumbers& numbers) override;

    void console_said(std::string_view text) override;
    // A message over the picture and in the title, for about 2 s.
    void show_message(std::string_view text);

    struct Impl;

private:
    explicit SdlWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace ondulor
