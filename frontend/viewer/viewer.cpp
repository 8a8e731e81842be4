#include "viewer/viewer.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "viewer/pace_setting.h"
#include "viewer/picture_scale.h"
#include "viewer/viewer_keys.h"

namespace ondulor {

namespace {

// How long a loop that finds no key sleeps at most before it looks again.
constexpr double idle_wait_seconds = 0.025;

std::string pace_text(int frames_per_second) { return std::to_string(frames_per_second) + " frames/s"; }

constexpr double keys_seconds = 8.0;
constexpr std::string_view keys_text =
    "The window's own keys\n"
    "PageUp, PageDown  pace: faster, slower\n"
    "F7   replay the run (when it waits for a key)\n"
    "F8   save the run as run-NNNN.gif\n"
    "F10  these keys\n"
    "F11  full screen\n"
    "F12  screenshot-NNNN.png\n"
    "Tab  the numbers of the frame shown";
constexpr std::string_view keys_title =
    "keys: PageUp/PageDown pace, F7 replay, F8 run-NNNN.gif, F10 keys, F11 full screen, F12 screenshot, "
    "Tab numbers";

// The keys that act once when held, not at the keyboard's repeat rate.
bool acts_once(ViewerKey key) {
    return key == ViewerKey::replay || key == ViewerKey::record || key == ViewerKey::full_screen ||
           key == ViewerKey::screenshot || key == ViewerKey::help || key == ViewerKey::numbers;
}

}  // namespace

Viewer::Viewer(Raster& raster, Clock& clock, ViewerScreen& screen, ViewerFiles& files, Console& console)
    : raster_(raster), clock_(clock), screen_(screen), files_(files), console_(console), pacer_(clock) {
    pacer_.set_pace(default_pace);
    kept_.share_watch(watch_, store_share);
}

// The window closes (or the program ends): what F8 began is written whole
// while the viewer, which says what became of it, still stands.
Viewer::~Viewer() { kept_.finish_recording_now(); }

void Viewer::keep_pace_in(const std::optional<std::filesystem::path>& settings) {
    settings_ = settings;
    if (!settings_) return;
    const PaceReading reading = read_pace(*settings_);
    if (!reading.complaint.empty()) console_.line("ondulor: settings ignored: " + reading.complaint);
    pacer_.set_pace(reading.frames_per_second);
    numbers_on_ = reading.numbers;
    if (!reading.found) {
        // The settings file, once written, says that the keys were shown.
        first_start_ = true;
        write_pace(*settings_, pacer_.pace());
    }
}

// ---- keys -------------------------------------------------------------------

void Viewer::command_key(std::uint16_t word, bool repeat) {
    const ViewerKey key = viewer_key_of(word);
    if (repeat && acts_once(key)) return;
    if (key != ViewerKey::help) dismiss_keys();
    switch (key) {
        case ViewerKey::help: keys_showing_ ? dismiss_keys() : show_keys(); return;
        case ViewerKey::full_screen: screen_.toggle_full_screen(); must_present_ = true; return;
        case ViewerKey::screenshot: take_screenshot(); return;
        case ViewerKey::record:
            kept_.start_recording(files_, pacer_.pace(), raster_.page(raster_.visual_page()));
            return;
        case ViewerKey::pace_faster: change_pace(+1); return;
        case ViewerKey::pace_slower: change_pace(-1); return;
        case ViewerKey::numbers: toggle_numbers(); return;
        case ViewerKey::replay:
        case ViewerKey::none: break;
    }
    if (replay_.active()) {
        // No key reaches the program during a replay.
        replay_key(word);
    } else if (key == ViewerKey::replay) {
        kept_.start_replay(raster_.page(raster_.visual_page()), waiting_, pacer_.frame_seconds());
    } else {
        keys_.push(word);
    }
}

void Viewer::pointer_pressed(int x, int y, int out_w, int out_h) {
    dismiss_keys();
    const PictureRect r = letterbox(out_w, out_h);
    if (x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h) return;
    // The page pixel under the output pixel, by the rule the picture is scaled with.
    const PagePoint at{static_cast<std::int16_t>(source_of(x - r.x, r.w, screen_width)),
                       static_cast<std::int16_t>(source_of(y - r.y, r.h, screen_height))};
    if (replay_.active()) {
        kept_.say_how_to_leave();
        return;
    }
    keys_.push(key_word::pointer_press, at);
}

void Viewer::character(std::uint16_t word) {
    dismiss_keys();
    if (!replay_.active()) keys_.push(word);
}

void Viewer::change_pace(int delta) {
    pacer_.set_pace(step_pace(pacer_.pace(), delta));
    if (settings_) {
        if (auto why = write_pace(*settings_, pacer_.pace())) {
            if (!settings_complained_) console_.line("ondulor: the pace is not kept: " + *why);
            settings_complained_ = true;
        }
    }
    show_message(pace_text(pacer_.pace()));
}

void Viewer::choose_pace(int frames_per_second) {
    pacer_.set_pace(frames_per_second);
    show_message(pace_text(pacer_.pace()));
}

// ---- flips and pictures -----------------------------------------------------------

void Viewer::flipped() {
    waiting_ = false;
    const bool show = pacer_.begin_flip(!replay_.active() && screen_.visible());
    if (kept_.in_run() || show) look_at_page();
    keep_flip();
    if (show) present(true);
    if (measurements_)
        if (auto line = statistics_.count(clock_.now(), show, pacer_.pace())) measure(*line);
    pacer_.end_flip();
}

double Viewer::waiting_for_key() {
    if (!keys_.empty()) return 0;
    waiting_ = true;
    if (kept_.recording()) return 0.001;  // back soon for the next slice
    // The bound lets the poll that follows show a page that is due, the
    // replay's next picture, and put the plain title back.
    if (!replay_.active() || replay_.paused()) return idle_wait_seconds;
    // Above the refresh rate several pictures pass for one shown: the loop
    // sleeps until the next can be shown, not until the next is due.
    const double wake = std::max(replay_.next_due(), pacer_.next_refresh());
    return std::clamp(wake - clock_.now(), 0.001, idle_wait_seconds);
}

const PagePixels& Viewer::picture() const {
    return replay_.active() ? replay_.picture() : raster_.page(raster_.visual_page());
}

void Viewer::look_at_page() { watch_.look(raster_.page(raster_.visual_page())); }

void Viewer::present(bool looked) {
    const PagePixels* shown = &picture();
    PageChanges changed;
    if (replay_.active()) {
        const KeptRun::MarkedPicture marked = kept_.marked_picture(raster_.selected_font());
        shown = &marked.picture;
        changed = marked.changed;
    } else {
        if (!looked) look_at_page();
        changed = watch_.share(screen_share);
        watch_.taken(screen_share);
    }
    // The screen shows the other of the two: all of it changes.
    if (replay_.active() != shown_replay_) changed = PageChanges::whole();
    ViewerPicture what{*shown, nullptr, {}, changed};
    const FontFace* face = raster_.selected_font();
    const auto [out_w, out_h] = screen_.output_size();
    const bool panel = draw_panel();
    if (panel) {
        what.panel = &panel_picture_;
        what.panel_place = place_panel(out_w, out_h, panel_picture_.w, panel_picture_.h);
    }
    // Drawn when it is first shown: a message that came before the fonts
    // (the keys at the first start) waits for them.
    if (board_.showing() && !message_drawn_ && face) {
        draw_message(*face, board_.text(), message_picture_);
        choose_message_band(panel ? &what.panel_place : nullptr);
        message_drawn_ = true;
    }
    if (message_showing()) {
        what.message = &message_picture_;
        what.message_place = place_message(out_w, out_h, message_picture_.w, message_picture_.h, message_band_);
        // Where the two cannot stand apart (the smallest windows, or a panel
        // put on under a message), the message goes over the panel for its moment.
        if (panel && overlap(covered(what.message_place, message_picture_.w, message_picture_.h),
                             covered(what.panel_place, panel_picture_.w, panel_picture_.h)))
            what.panel = nullptr;
    }
    screen_.present(what);
    shown_replay_ = replay_.active();
    shown_replay_picture_ = replay_.picture_number();
    shown_page_ = raster_.visual_page();
    shown_generation_ = raster_.page_generation(shown_page_);
    must_present_ = false;
    pacer_.presented();
}

void Viewer::present_if_due() {
    kept_.continue_recording(KeptRun::recording_slice_seconds);
    expire_message();
    if (!screen_.visible()) return;
    if (replay_.active() && clock_.now() >= pacer_.next_refresh()) advance_replay();
    bool due = must_present_ || replay_.active() != shown_replay_;
    if (!due && replay_.active()) due = replay_.picture_number() != shown_replay_picture_;
    if (!due && !replay_.active()) {
        const int page = raster_.visual_page();
        const bool changed = pacer_.flip_not_shown() || page != shown_page_ ||
                             raster_.page_generation(page) != shown_generation_;
        due = changed && pacer_.quiet_enough_to_show();
    }
    if (due) present();
}

// ---- the numbers panel ---------------------------------------------------------------

void Viewer::toggle_numbers() {
    numbers_on_ = !numbers_on_;
    must_present_ = true;
    if (settings_) {
        if (auto why = write_numbers(*settings_, numbers_on_)) {
            if (!settings_complained_) console_.line("ondulor: the numbers panel's setting is not kept: " + *why);
            settings_complained_ = true;
        }
    }
    if (numbers_on_ && !numbers_shown()) show_message("the numbers show during a run (Tab hides them)");
}

// The panel's picture for what is shown now; false when there is none.
bool Viewer::draw_panel() {
    const FrameNumbers* numbers = numbers_shown();
    const FontFace* face = raster_.selected_font();
    if (!numbers_on_ || !numbers || !face) return false;
    if (face != panel_face_from_) {
        panel_face_ = panel_face(*face);
        panel_face_from_ = face;
    }
    draw_message(panel_face_, write_numbers_panel(*numbers, PanelLetters::screen_font, panel_text_), panel_picture_);
    return true;
}

// ---- messages -----------------------------------------------------------------------

void Viewer::show_message(std::string_view text) {
    keys_showing_ = false;
    post(text, text, MessageBoard::message_seconds);
}

void Viewer::console_said(std::string_view text) {
    constexpr std::string_view prefix = "ondulor: ";
    if (text.substr(0, prefix.size()) == prefix) text.remove_prefix(prefix.size());
    if (!text.empty()) show_message(text);
}

void Viewer::show_keys() {
    post(keys_text, keys_title, keys_seconds);
    keys_showing_ = true;
}

void Viewer::picture_shown() {
    if (!first_start_) return;
    first_start_ = false;
    show_keys();
}

// Any key but F10 takes the keys away; the key itself acts as always.
void Viewer::dismiss_keys() {
    if (!keys_showing_) return;
    keys_showing_ = false;
    board_.dismiss();
    expire_message();
}

void Viewer::post(std::string_view text, std::string_view title, double seconds) {
    board_.show(text, clock_.now(), seconds);
    screen_.message_changed(title);
    message_drawn_ = false;
    must_present_ = true;
}

// Where over the picture a message stands, chosen once for it so that it
// does not jump as the curves move: the quietest band of the picture now
// shown, as large as the message covers at the output's present size, and
// below the numbers panel when that stands over the picture in its way.
void Viewer::choose_message_band(const MessagePlace* panel) {
    const auto [w, h] = screen_.output_size();
    if (w <= 0 || h <= 0 || message_in_margin(w, h, message_picture_.w, message_picture_.h)) return;
    const PictureRect r = letterbox(w, h);
    const int scale = message_scale(r, message_picture_.w);
    const auto page_units = [](int pixels, int page, int picture) {
        return static_cast<int>((static_cast<long>(pixels) * page + picture - 1) / picture);
    };
    const int band_w = page_units(message_picture_.w * scale, screen_width, std::max(r.w, 1));
    const int band_h = page_units(message_picture_.h * scale, screen_height, std::max(r.h, 1));
    int from_row = first_message_row;
    if (panel) {
        const PictureRect p = covered(*panel, panel_picture_.w, panel_picture_.h);
        const int message_left = r.x + std::max(0, (r.w - message_picture_.w * scale) / 2);
        const bool in_the_way = p.y < r.y + r.h && p.x < message_left + message_picture_.w * scale;
        const int below = page_units(p.y + p.h - r.y, screen_height, std::max(r.h, 1));
        if (in_the_way && below + band_h <= last_message_row + 1) from_row = std::max(from_row, below);
    }
    message_band_ = quiet_band(picture(), band_w, band_h, from_row);
}

void Viewer::expire_message() {
    if (!board_.expire(clock_.now())) return;
    keys_showing_ = false;
    screen_.message_changed({});
    must_present_ = true;
}

void Viewer::report_failure(const std::string& text) { console_.line("ondulor: " + text); }

void Viewer::measure(const std::string& line) {
    if (measurements_) measurements_->line(line);
}

// ---- the run and its replay -----------------------------------------------------------

void Viewer::run_started() {
    kept_.run_started();
    show_message(pace_text(pacer_.pace()));
}

// The flip's changes are in the watch's share for the store (flipped() looked).
void Viewer::keep_flip() { kept_.keep(raster_.page(raster_.visual_page())); }

void Viewer::run_ended() { kept_.run_ended(raster_.page(raster_.visual_page())); }

void Viewer::advance_replay() {
    kept_.advance_replay(pacer_.frame_seconds(), FlipPacer::catch_up_refreshes * pacer_.refresh_seconds());
}

void Viewer::replay_key(std::uint16_t word) {
    must_present_ = true;  // the mark tells the new state
    kept_.replay_key(word, pacer_.frame_seconds());
}

// ---- files --------------------------------------------------------------------------

// F12: the picture shown, at 4:3 as the window scales it.
void Viewer::take_screenshot() {
    PictureScaler shot;
    shot.resize(screenshot_w, screenshot_h);
    std::array<std::uint8_t, 16> values{};
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint8_t>(i);
    const PagePixels& page = picture();
    const auto rows = [&](int y, std::span<std::uint8_t> row) {
        shot.scale_line(page, values, row.data(), y, 0, screenshot_w);
    };
    const HandedFile file = files_.write_picture(screenshot_files, screenshot_w, screenshot_h, rows);
    if (file.error) {
        report_failure("screenshot not written: " + *file.error);
    } else {
        show_message(file.name + " " + files_.handed_as());
    }
}

}  // namespace ondulor
