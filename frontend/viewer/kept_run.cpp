#include "viewer/kept_run.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "viewer/replay_mark.h"

namespace ondulor {

KeptRun::KeptRun(Clock& clock, Console& console, Say say)
    : clock_(clock), console_(console), say_(std::move(say)) {}

KeptRun::~KeptRun() { finish_recording_now(); }

void KeptRun::measure(const std::string& line) {
    if (measurements_) measurements_->line(line);
}

// ---- the run ------------------------------------------------------------------------

// A recording under way goes on in slices with the pictures of its own run,
// which move to a store of their own; the new run starts at once instead of
// waiting for the file (seconds, for a long run). Only a recording that
// already outlived one new run is finished here.
void KeptRun::run_started() {
    if (recording_ && recording_->source == &store_) {
        hand_pictures_to_recording();
    } else {
        finish_recording_now();
    }
    in_run_ = true;
    store_.clear();
    store_noted_ = false;
}

void KeptRun::hand_pictures_to_recording() {
    recorded_store_ = std::make_unique<FrameStore>(replay_frames, replay_bytes);
    std::swap(store_, *recorded_store_);
    recording_->source = recorded_store_.get();
}

void KeptRun::keep(const PagePixels& shown) {
    shown_numbers_ = drawn_numbers_;
    if (!in_run_) return;
    const bool kept = watch_ ? store_.add(shown, watch_->share(share_).bounds()) : store_.add(shown);
    if (kept) {
        if (watch_) watch_->taken(share_);
        store_.keep_numbers(shown_numbers_);
    } else if (!store_noted_) {
        store_noted_ = true;
        console_.line("ondulor: the replay keeps the first " + std::to_string(store_.size()) + " frames of this run");
    }
}

// The picture last kept becomes the page shown as it stands now, with what
// was drawn on it while it was shown.
void KeptRun::keep_last_as_shown(const PagePixels& shown) {
    if (!watch_) {
        store_.replace_last(shown);
        return;
    }
    watch_->look(shown);
    store_.replace_last(shown, watch_->share(share_).bounds());
    watch_->taken(share_);
}

void KeptRun::run_ended(const PagePixels& shown) {
    if (in_run_ && store_.size() > 0) keep_last_as_shown(shown);
    in_run_ = false;
    if (!measurements_) return;
    std::array<char, 120> line{};
    std::snprintf(line.data(), line.size(), "ondulor: window: the replay keeps %zu frames of the run in %.1f MB",
                  store_.size(), static_cast<double>(store_.bytes_used()) / (1 << 20));
    measure(line.data());
}

const FrameNumbers* KeptRun::numbers_shown() const {
    if (replay_.active()) return &store_.numbers(replay_.index());
    return in_run_ ? &shown_numbers_ : nullptr;
}

// ---- the replay ---------------------------------------------------------------------

void KeptRun::start_replay(const PagePixels& shown, bool program_waits, double frame_seconds) {
    if (store_.size() == 0) {
        say_("no run to replay yet");
        return;
    }
    if (!program_waits) {
        say_("pause first (F1), then F7 replays the run");
        return;
    }
    if (in_run_) keep_last_as_shown(shown);
    replay_.start(clock_.now(), frame_seconds);
    say_("replay: " + std::to_string(store_.size()) + " frames" + (store_.full() ? " (the first)" : "") +
         ", Space pauses, F7 or Esc ends");
}

void KeptRun::advance_replay(double frame_seconds, double catch_up_seconds) {
    if (replay_.advance(clock_.now(), frame_seconds, catch_up_seconds))
        say_("end of the replay: Space plays it again, F7 or Esc ends");
}

void KeptRun::replay_key(std::uint16_t word, double frame_seconds) {
    switch (replay_.key(word, clock_.now(), frame_seconds)) {
        case ReplayPlayer::Reply::ended: say_("back to the program"); break;
        case ReplayPlayer::Reply::paused: say_("replay paused: Left and Right step"); break;
        case ReplayPlayer::Reply::playing: say_("replay"); break;
        case ReplayPlayer::Reply::stepped: break;
        case ReplayPlayer::Reply::not_taken: say_how_to_leave(); break;
    }
}

void KeptRun::say_how_to_leave() { say_("this is a replay: F7 or Esc goes back to the program"); }

// Only the replayed picture's changes are copied into marked_: the rest of
// it holds the picture already, and the mark is drawn again over its band.
// A mark that comes or goes changes its band, so the picture is taken whole.
KeptRun::MarkedPicture KeptRun::marked_picture(const FontFace* face) {
    PageRect changed = replay_.take_changes();
    if (face != marked_face_) changed = whole_page;
    marked_face_ = face;
    const PagePixels& picture = replay_.picture();
    for (int y = changed.y; y < changed.y + changed.h; ++y) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * screen_width + changed.x;
        std::copy_n(picture.begin() + at, changed.w, marked_.begin() + at);
    }
    PageChanges parts;
    parts.add(changed);
    if (face) {
        draw_replay_mark(*face, {replay_.index(), store_.size() - 1, replay_.paused()}, marked_);
        constexpr PageRect band{0, replay_mark_top, screen_width, replay_mark_bottom - replay_mark_top + 1};
        parts.add(band);
    }
    return {marked_, parts};
}

// ---- the recording ------------------------------------------------------------------

void KeptRun::start_recording(ViewerFiles& files, int frames_per_second, const PagePixels& shown) {
    if (recording_) {
        say_("still writing the run: " + std::to_string(recording_->said_percent) + " %");
        return;
    }
    if (store_.size() == 0) {
        say_("no run to save yet");
        return;
    }
    if (in_run_) keep_last_as_shown(shown);
    std::string error;
    std::unique_ptr<AnimationWriter> gif = files.create_animation(recording_files, frames_per_second, error);
    if (!gif) {
        console_.line("ondulor: recording not written: " + error);
        return;
    }
    recording_ =
        Recording{&store_, std::move(gif), files.handed_as(), store_.size(), 0, ~std::size_t{0}, 0, clock_.now()};
    say_("writing the run as a GIF: 0 %");
}

void KeptRun::continue_recording(double slice_seconds) {
    if (!recording_) return;
    Recording& r = *recording_;
    const double until = clock_.now() + slice_seconds;
    do {
        r.source->load(r.next, *recording_page_, r.loaded);
        if (!r.writer->add(*recording_page_)) {
            r.next = r.count;  // the reason comes with finish()
            break;
        }
        ++r.next;
    } while (r.next < r.count && clock_.now() < until);
    if (r.next < r.count) {
        // Every tenth of the way, so that the message does not flicker.
        const int percent = static_cast<int>(100 * r.next / r.count) / 10 * 10;
        if (percent > r.said_percent) {
            r.said_percent = percent;
            say_("writing the run as a GIF: " + std::to_string(percent) + " %");
        }
        return;
    }
    finish_recording();
}

void KeptRun::finish_recording_now() {
    while (recording_) continue_recording(1.0);
}

void KeptRun::finish_recording() {
    Recording r = std::move(*recording_);
    recording_.reset();
    recorded_store_.reset();
    r.writer->hold(2.0);
    if (auto why = r.writer->finish()) {
        console_.line("ondulor: recording not written: " + *why);
        return;
    }
    const std::string name = r.writer->name();
    std::array<char, 160> line{};
    std::snprintf(line.data(), line.size(), "ondulor: window: %s %s in %.2f s", name.c_str(), r.handed_as.c_str(),
                  clock_.now() - r.began);
    measure(line.data());
    say_(name + " " + r.handed_as + " (" + std::to_string(r.count) + " frames)");
}

}  // namespace ondulor
