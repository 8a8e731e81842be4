#pragma once
// The window back end: shows the visible page in a resizable window at the
// 4:3 shape of the old display and delivers the keyboard as PC key words.
//
// Page flips are paced by the display's refresh (vertical sync, or the clock
// where the display gives none), so animations play at a watchable pace;
// polling loops that find no key sleep until an event comes. While the window
// is minimised or hidden nothing is drawn, and flips keep their pace by the
// clock.
//
// Keys the back end keeps for itself; the program never sees them:
//   F11                full screen on and off
//   PageUp / PageDown  pace ⅛×, ¼×, ½×, 1×, 2×, 4×, 8× of the refresh (faster:
//                      several flips per shown refresh; slower: a flip waits
//                      several refreshes); the title shows the new pace a moment
//   F12                writes the page being shown as screenshot-NNNN.png in the
//                      working directory, at the first free number
// Closing the window ends the program as Esc in the menu does, from any screen:
// the keyboard is gone (gone()), every screen returns and the program ends.
//
// Environment, for tests and measurements:
//   ONDULOR_WINDOW_SIZE=WxH  the window's first size in pixels (e.g. 1280x960)
//   ONDULOR_WINDOW_STATS=1   every 2 s of flipping, a line on standard error
//                            with the frames shown per second
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/key_source.h"
#include "platform/raster.h"

namespace ondulor {

class SdlWindow : public KeySource, public RasterObserver {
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

    struct Impl;

private:
    explicit SdlWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace ondulor
