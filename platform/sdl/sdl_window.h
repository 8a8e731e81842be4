#pragma once
// The window back end: shows the visible page in a resizable window at the
// 4:3 shape of the old display and delivers the keyboard as PC key words.
// Page flips wait for the display's refresh, so animations play at a
// watchable pace; polling loops that find no key sleep until an event comes.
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
