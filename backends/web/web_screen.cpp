#include "web/web_screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "viewer/flip_pacer.h"
#include "viewer/viewer_keys.h"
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
constexpr double refresh_seconds = 1.0 / 60.0;
constexpr int page_size = screen_width * screen_height;
}  // namespace

double PageClock::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void PageClock::sleep_until(double seconds) {
    for (double left = seconds - now(); left > 0; left = seconds - now())
        ondulor_js_wait_event(std::max(1, static_cast<int>(left * 1000.0)));
}

WebScreen::WebScreen(Raster& raster, Console& console)
    : raster_(raster), kept_(clock_, console, [](std::string_view text) {
          const std::string line(text);
          ondulor_js_message(line.c_str());
      }) {
    raster_.set_observer(this);
}

WebScreen::~WebScreen() { raster_.set_observer(nullptr); }

void WebScreen::choose_pace(int frames_per_second) { ondulor_js_choose_pace(frames_per_second); }

std::optional<std::uint16_t> WebScreen::poll() {
    // The browser names each key by its physical key and by its meaning; the
    // longest names ("NumpadDecimal", "ArrowRight") fit with room to spare.
    std::array<char, 32> code{};
    std::array<char, 32> key{};
    while (ondulor_js_next_key(code.data(), static_cast<int>(code.size()), key.data(), static_cast<int>(key.size()))) {
        if (const auto at = browser_pointer(code.data(), key.data())) {
            if (kept_.replaying()) {
                kept_.say_how_to_leave();
                continue;
            }
            pointer_ = *at;
            return key_word::pointer_press;
        }
        const auto word = browser_key_word(code.data(), key.data());
        if (word && !viewer_key(*word)) return word;
    }
    kept_.continue_recording(KeptRun::recording_slice_seconds);
    present_if_due();
    return std::nullopt;
}

// F7, F8 and every key during a replay are the viewer's; true when it took `word`.
bool WebScreen::viewer_key(std::uint16_t word) {
    const ViewerKey key = viewer_key_of(word);
    const PagePixels& shown = raster_.page(raster_.visual_page());
    if (key == ViewerKey::record) {
        kept_.start_recording(files_, ondulor_js_pace(), shown);
        return true;
    }
    if (kept_.replaying()) {
        kept_.replay_key(word, frame_seconds());
        must_present_ = true;  // the mark tells the new state
        return true;
    }
    if (key != ViewerKey::replay) return false;
    kept_.start_replay(shown, waiting_, frame_seconds());
    must_present_ = true;
    return true;
}

double WebScreen::frame_seconds() const { return 1.0 / std::max(1, ondulor_js_pace()); }

void WebScreen::idle() {
    waiting_ = true;
    // The data trace is read by the page while the program waits.
    std::fflush(nullptr);
    if (kept_.recording()) {
        // Back at once for the next slice, after the page's own events.
        ondulor_js_wait_event(just_yield);
    } else if (kept_.replaying() && !kept_.replay().paused()) {
        // Until the next picture is due and can be shown, or a key comes.
        const double refresh_at =
            std::chrono::duration<double>(last_present_.time_since_epoch()).count() + refresh_seconds * 0.95;
        const double wake = std::max(kept_.replay().next_due(), refresh_at);
        ondulor_js_wait_event(std::max(1, static_cast<int>(std::ceil((wake - clock_.now()) * 1000.0))));
    } else {
        // Nothing will change until an event comes, so what was drawn is shown now.
        if (graphics_ && (must_present_ || kept_.replaying() || raster_.visual_page() != shown_page_ ||
                          raster_.page_generation(raster_.visual_page()) != shown_generation_))
            present();
        ondulor_js_wait_event(until_an_event);
    }
    last_yield_ = Steady::now();
}

void WebScreen::service() {
    present_if_due();
    yield_now_and_then();
}

void WebScreen::yield_now_and_then() {
    const auto now = Steady::now();
    if (now - last_yield_ < yield_interval) return;
    std::fflush(nullptr);
    ondulor_js_wait_event(just_yield);
    last_yield_ = Steady::now();
}

void WebScreen::visual_page_changed() {
    waiting_ = false;
    const int page = raster_.visual_page();
    kept_.keep(raster_.page(page));
    if (!graphics_) return;
    std::fflush(nullptr);
    const bool shown = ondulor_js_flip(raster_.page(page).data(), page_size) != 0;
    if (shown) {
        shown_page_ = page;
        shown_generation_ = raster_.page_generation(page);
        must_present_ = false;
        hand_numbers();
    }
    last_present_ = Steady::now();
    last_yield_ = last_present_;
}

void WebScreen::graphics_mode_changed(bool graphics) {
    // The program ends: the page waits for "Start again" and polls no more,
    // so what F8 began is written whole now.
    if (!graphics) kept_.finish_recording_now();
    graphics_ = graphics;
    ondulor_js_graphics_mode(graphics ? 1 : 0);
    must_present_ = true;
}

void WebScreen::run_started() {
    kept_.run_started();
    ondulor_js_run(1);
}

void WebScreen::run_ended() {
    kept_.run_ended(raster_.page(raster_.visual_page()));
    ondulor_js_run(0);
    hand_numbers();
}

// The numbers of the picture shown, when they are not the page's yet: with
// the picture they belong to (a flip a fast pace passes over hands none).
void WebScreen::hand_numbers() {
    const bool replay = kept_.replaying();
    const FrameNumbers* numbers = kept_.numbers_shown();
    const long frame = numbers ? numbers->frame : -1;
    if (frame == handed_frame_ && replay == handed_replay_) return;
    handed_frame_ = frame;
    handed_replay_ = replay;
    ondulor_js_numbers(numbers ? write_numbers_panel(*numbers, PanelLetters::unicode, numbers_text_).data() : "");
}

// At most one picture a refresh (a little early counts: the wake-ups jitter).
void WebScreen::advance_replay() {
    if (Steady::now() - last_present_ < refresh_interval * 0.95) return;
    kept_.advance_replay(frame_seconds(), FlipPacer::catch_up_refreshes * refresh_seconds);
}

void WebScreen::present_if_due() {
    if (!graphics_) return;
    if (kept_.replaying()) {
        advance_replay();
        if (must_present_ || !shown_replay_ || kept_.replay().picture_number() != shown_replay_picture_) present();
        return;
    }
    const int page = raster_.visual_page();
    const bool changed = must_present_ || shown_replay_ || page != shown_page_ ||
                         raster_.page_generation(page) != shown_generation_;
    if (!changed) return;
    if (!must_present_ && !shown_replay_ && Steady::now() - last_present_ < refresh_interval) return;
    present();
}

void WebScreen::present() {
    if (kept_.replaying()) {
        // The page finds what changed itself, against the canvas.
        const PagePixels& picture = kept_.marked_picture(raster_.selected_font()).picture;
        ondulor_js_present(picture.data(), page_size);
        ondulor_js_replay_shown(static_cast<int>(kept_.replay().index()), kept_.replay().picture().data(), page_size);
        shown_replay_ = true;
        shown_replay_picture_ = kept_.replay().picture_number();
    } else {
        const int page = raster_.visual_page();
        ondulor_js_present(raster_.page(page).data(), page_size);
        shown_page_ = page;
        shown_generation_ = raster_.page_generation(page);
        shown_replay_ = false;
    }
    hand_numbers();
    must_present_ = false;
    last_present_ = Steady::now();
}

}  // namespace ondulor
