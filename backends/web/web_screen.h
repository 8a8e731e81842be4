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
#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/key_source.h"
#include "platform/raster.h"

namespace ondulor {

class WebScreen : public KeySource, public RasterObserver {
public:
    explicit WebScreen(Raster& raster);
    ~WebScreen() override;
    WebScreen(const WebScreen&) = delete;
    WebScreen& operator=(const WebScreen&) = delete;

    std::optional<std::uint16_t> poll() override;
    void idle() override;
    void service() override;
    PagePoint pointer_position() const override { return pointer_; }

    void visual_page_changed() override;
    void graphics_mode_changed(bool graphics) override;

private:
    using Clock = std::chrono::steady_clock;
    void present_if_due();
    void present();
    void yield_now_and_then();

    Raster& raster_;
    bool graphics_ = false;
    int shown_page_ = -1;
    std::uint64_t shown_generation_ = ~std::uint64_t{0};
    bool must_present_ = true;
    Clock::time_point last_present_{};
    Clock::time_point last_yield_{};
    PagePoint pointer_{};
};

}  // namespace ondulor
