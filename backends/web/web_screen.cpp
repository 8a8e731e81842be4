#include "web/web_screen.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "web/browser_calls.h"
#include "web/browser_keys.h"

namespace ondulor {

namespace {
constexpr int until_an_event = -1;  // an idle loop sleeps until a key or a button comes
constexpr int just_yield = 0;
// How long a script's polls run before the page gets a turn: short enough
// that the page answers a key or a click at once.
constexpr auto yield_interval = std::chrono::milliseconds(8);
// Pictures drawn on the page being shown are presented at most this often.
constexpr auto refresh_interval = std::chrono::microseconds(16'667);
constexpr int page_size = screen_width * screen_height;
}  // namespace

WebScreen::WebScreen(Raster& raster) : raster_(raster) { raster_.set_observer(this); }

WebScreen::~WebScreen() { raster_.set_observer(nullptr); }

std::optional<std::uint16_t> WebScreen::poll() {
    // The browser names each key by its physical key and by its meaning; the
    // longest names ("NumpadDecimal", "ArrowRight") fit with room to spare.
    std::array<char, 32> code{};
    std::array<char, 32> key{};
    while (ondulor_js_next_key(code.data(), static_cast<int>(code.size()), key.data(), static_cast<int>(key.size()))) {
        if (const auto at = browser_pointer(code.data(), key.data())) {
            pointer_ = *at;
            return key_word::pointer_press;
        }
        if (const auto word = browser_key_word(code.data(), key.data())) return word;
    }
    present_if_due();
    return std::nullopt;
}

void WebScreen::idle() {
    // The data trace is read by the page while the program waits.
    std::fflush(nullptr);
    // Nothing will change until an event comes, so what was drawn is shown now.
    if (graphics_ && (must_present_ || raster_.visual_page() != shown_page_ ||
                      raster_.page_generation(raster_.visual_page()) != shown_generation_))
        present();
    ondulor_js_wait_event(until_an_event);
    last_yield_ = Clock::now();
}

void WebScreen::service() {
    present_if_due();
    yield_now_and_then();
}

void WebScreen::yield_now_and_then() {
    const auto now = Clock::now();
    if (now - last_yield_ < yield_interval) return;
    std::fflush(nullptr);
    ondulor_js_wait_event(just_yield);
    last_yield_ = Clock::now();
}

void WebScreen::visual_page_changed() {
    if (!graphics_) return;
    std::fflush(nullptr);
    const int page = raster_.visual_page();
    const bool shown = ondulor_js_flip(raster_.page(page).data(), page_size) != 0;
    if (shown) {
        shown_page_ = page;
        shown_generation_ = raster_.page_generation(page);
        must_present_ = false;
    }
    last_present_ = Clock::now();
    last_yield_ = last_present_;
}

void WebScreen::graphics_mode_changed(bool graphics) {
    graphics_ = graphics;
    ondulor_js_graphics_mode(graphics ? 1 : 0);
    must_present_ = true;
}

void WebScreen::present_if_due() {
    if (!graphics_) return;
    const int page = raster_.visual_page();
    const bool changed = must_present_ || page != shown_page_ || raster_.page_generation(page) != shown_generation_;
    if (!changed) return;
    if (!must_present_ && Clock::now() - last_present_ < refresh_interval) return;
    present();
}

void WebScreen::present() {
    const int page = raster_.visual_page();
    ondulor_js_present(raster_.page(page).data(), page_size);
    shown_page_ = page;
    shown_generation_ = raster_.page_generation(page);
    must_present_ = false;
    last_present_ = Clock::now();
}

}  // namespace ondulor
