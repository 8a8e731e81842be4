#pragma once
// The run being shown, kept for a replay (F7) and for a GIF (F8): what the
// window and the browser both do with its pictures, written once.
//
// Every flip of a run is kept (frame_store.h); the last picture is taken as
// it stands when the run ends, with what was drawn on it while it was shown.
// While the program waits for a key, the replay plays the kept pictures at
// the pace with a mark that says so (replay_mark.h), and F8 writes them as
// an animation a slice at a time between the program's polls, so that the
// front end stays live. What happens is said through `say`, as a passing
// message for the student; faults go to the console.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/font_file.h"
#include "platform/raster.h"
#include "viewer/clock.h"
#include "viewer/frame_store.h"
#include "viewer/page_changes.h"
#include "viewer/replay_player.h"
#include "viewer/viewer_files.h"

namespace ondulor {

class KeptRun {
public:
    // The replay keeps this many pictures of a run at most, in this many
    // bytes: a picture of a running process takes 1–2 kB as its changes, a
    // whole one about 10 kB (the oscillator's 3464 frames take 5.2 MB).
    static constexpr std::size_t replay_frames = 4096;
    static constexpr std::size_t replay_bytes = std::size_t{32} << 20;
    // F8 writes the run a slice at a time between the program's polls, so
    // that the front end stays live; these bound a slice.
    static constexpr double recording_slice_seconds = 0.004;

    using Say = std::function<void(std::string_view)>;

    KeptRun(Clock& clock, Console& console, Say say);
    // A recording still being written is finished first.
    ~KeptRun();
    KeptRun(const KeptRun&) = delete;
    KeptRun& operator=(const KeptRun&) = delete;

    // Lines for measurements (the replay's size, writing times) go here.
    void measure_to(Console* measurements) { measurements_ = measurements; }
    // A front end that watches the shown page for its own needs gives its
    // watch and the store's share of it: the store then takes each picture's
    // changes from there (keep() after the watch has looked at the picture).
    // Without one the store finds them itself.
    void share_watch(PageWatch& watch, std::size_t share) {
        watch_ = &watch;
        share_ = share;
    }

    // The run: its start (a recording under way takes the pictures it still
    // needs along, so the new run need not wait for the file), the numbers
    // of each frame drawn (the flip after it shows that frame), every flip,
    // and its end, with the picture shown.
    void run_started();
    void frame_measured(const FrameNumbers& numbers) { drawn_numbers_ = numbers; }
    void keep(const PagePixels& shown);
    void run_ended(const PagePixels& shown);
    bool in_run() const { return in_run_; }
    // The numbers of the picture shown, for the numbers panel: the replayed
    // frame's during a replay, the visual page's during a run; none outside a run.
    const FrameNumbers* numbers_shown() const;

    // F7: from the first picture, while the program waits for a key.
    void start_replay(const PagePixels& shown, bool program_waits, double frame_seconds);
    // A key during the replay (none reaches the program then).
    void replay_key(std::uint16_t word, double frame_seconds);
    // Says how to leave the replay, for a key or a press it does not take.
    void say_how_to_leave();
    // On by the clock; catch_up_seconds as for ReplayPlayer::advance.
    void advance_replay(double frame_seconds, double catch_up_seconds);
    bool replaying() const { return replay_.active(); }
    ReplayPlayer& replay() { return replay_; }
    const ReplayPlayer& replay() const { return replay_; }
    const FrameStore& store() const { return store_; }
    // The replayed picture as it is shown: with its mark drawn in `face`
    // (none without a face), and the part that changed since it was last
    // asked for (the whole picture when a replay starts).
    struct MarkedPicture {
        const PagePixels& picture;
        PageChanges changed;
    };
    MarkedPicture marked_picture(const FontFace* face);

    // F8: the run kept as an animation at the pace, handed over by `files`.
    void start_recording(ViewerFiles& files, int frames_per_second, const PagePixels& shown);
    // Writes for about slice_seconds at most; finishes the file at the end.
    void continue_recording(double slice_seconds);
    // Writes what is left of it at once, to its end (its pictures are about
    // to go, or the front end closes).
    void finish_recording_now();
    bool recording() const { return recording_.has_value(); }

private:
    void keep_last_as_shown(const PagePixels& shown);
    void finish_recording();
    void hand_pictures_to_recording();
    void measure(const std::string& line);

    Clock& clock_;
    Console& console_;
    Console* measurements_ = nullptr;
    Say say_;
    PageWatch* watch_ = nullptr;
    std::size_t share_ = 0;

    FrameStore store_{replay_frames, replay_bytes};
    ReplayPlayer replay_{store_};
    bool in_run_ = false;       // between the start of a run and its end
    bool store_noted_ = false;  // a full store was said
    PagePixels marked_{};       // the replayed picture with its mark, kept up to date by its changes
    FrameNumbers drawn_numbers_;  // of the frame drawn last, shown with the next flip
    FrameNumbers shown_numbers_;  // of the visual page
    const FontFace* marked_face_ = nullptr;  // the face of its mark (none: no mark)

    // The pictures of a run still being written when the next one began,
    // made then and let go when the file is done.
    std::unique_ptr<FrameStore> recorded_store_;

    // The run being written as an animation, from picture `next` of `source` on.
    struct Recording {
        const FrameStore* source = nullptr;
        std::unique_ptr<AnimationWriter> writer;
        std::string handed_as;  // "written", "downloaded"
        std::size_t count = 0;  // the pictures it takes: those kept when F8 was pressed
        std::size_t next = 0;
        std::size_t loaded = ~std::size_t{0};
        int said_percent = 0;
        double began = 0;
    };
    std::optional<Recording> recording_;
    std::unique_ptr<PagePixels> recording_page_ = std::make_unique<PagePixels>();
};

}  // namespace ondulor
