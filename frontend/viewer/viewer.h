#pragma once
// The viewer: what a window or a browser page adds around the program's
// pages, the same for both. It keeps
//   - the pace of flips (flip_pacer.h) and the pace chosen last (pace_setting.h),
//   - the keys typed ahead, and the keys it keeps for itself (viewer_keys.h),
//   - the pictures of the run being shown, for a replay (replay_player.h)
//     and for the run as a GIF,
//   - screenshots at the old display's 4:3 shape,
//   - the passing message, drawn into a picture of its own, never into the pages,
//   - the numbers panel (Tab), the numbers of the frame shown, in a picture
//     of its own too (numbers_panel.h).
// The back end only presents what the viewer asks for, delivers the keys,
// keeps the time and hands the files over (ViewerScreen, Clock, ViewerFiles).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/console.h"
#include "platform/raster.h"
#include "viewer/clock.h"
#include "viewer/flip_pacer.h"
#include "viewer/flip_statistics.h"
#include "viewer/frame_store.h"
#include "viewer/kept_run.h"
#include "viewer/key_queue.h"
#include "viewer/message_board.h"
#include "viewer/message_overlay.h"
#include "viewer/numbers_panel.h"
#include "viewer/viewer_files.h"

namespace ondulor {

// What the viewer asks a back end to show: the picture (with the replay's
// mark when a replay is shown), the passing message and the numbers panel
// when they are shown, each at its place in the back end's output.
struct ViewerPicture {
    const PagePixels& page;
    const MessagePicture* message = nullptr;
    MessagePlace message_place{};
    // Outside this part the picture equals the one presented before (found
    // once for each picture: the replay store keeps the same changes).
    PageChanges changed = PageChanges::whole();
    const MessagePicture* panel = nullptr;
    MessagePlace panel_place{};
};

class ViewerScreen {
public:
    virtual ~ViewerScreen() = default;
    // The picture can be seen now (graphics mode, not minimised or hidden).
    virtual bool visible() const = 0;
    // The size in pixels of what the picture is shown in (a window, a canvas).
    virtual std::pair<int, int> output_size() const = 0;
    virtual void present(const ViewerPicture& picture) = 0;
    // The passing message came (its text) or went (empty), for a title bar.
    virtual void message_changed(std::string_view text) = 0;
    virtual void toggle_full_screen() = 0;
};

class Viewer {
public:
    // The screenshots: the page at the old display's 4:3 shape.
    static constexpr int screenshot_w = 1280;
    static constexpr int screenshot_h = 960;

    Viewer(Raster& raster, Clock& clock, ViewerScreen& screen, ViewerFiles& files, Console& console);
    // A recording still being written is finished first.
    ~Viewer();
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    // The pace is read from, and kept in, this settings file.
    void keep_pace_in(const std::optional<std::filesystem::path>& settings);
    void set_refresh(double seconds) { pacer_.set_refresh(seconds); }
    // Lines for measurements (flip rates, replay size, writing times) go here.
    void measure_to(Console* measurements) {
        measurements_ = measurements;
        kept_.measure_to(measurements);
    }
    int pace() const { return pacer_.pace(); }
    // A key script's pace (pace:N): it holds from now on, said as PageUp
    // says a pace, but it is not kept for the next start, which keeps the
    // pace the student chose.
    void choose_pace(int frames_per_second);

    // Keys. A command key acts by its key word at once; a typed character
    // comes as its word when the text is known. `repeat`: held down.
    void command_key(std::uint16_t word, bool repeat);
    void character(std::uint16_t word);
    // A press of the mouse (or a tap) at (x, y) of an output out_w × out_h
    // pixels showing the picture letterboxed; outside the picture it is nothing.
    void pointer_pressed(int x, int y, int out_w, int out_h);
    std::optional<std::uint16_t> next_key() { return keys_.pop(pointer_); }
    // Where the last pointer press that next_key() gave pointed, on the page.
    PagePoint pointer_position() const { return pointer_; }
    bool keys_waiting() const { return !keys_.empty(); }

    // The program's side: a flip of the visual page (paced: returns at its
    // time), a loop that found no key (how long it may sleep), the run and
    // the numbers of the frame it has just drawn (shown with the next flip).
    void flipped();
    double waiting_for_key();
    void run_started();
    void run_ended();
    void frame_measured(const FrameNumbers& numbers) { kept_.frame_measured(numbers); }

    void show_message(std::string_view text);
    // A console line as a message, without the program's name it starts with.
    void console_said(std::string_view text);
    // The window's own keys over the picture: at the window's first start
    // (when the picture first shows) and with F10.
    void picture_shown();
    void show_keys();
    // Shows whatever is due: a change without a flip, a replay's next
    // picture, a message that came or went, a picture that must be drawn
    // again (`screen_changed`: uncovered, resized).
    void present_if_due();
    void screen_changed() { must_present_ = true; }

    // What is shown: the replay's picture, or the visual page (the pages
    // themselves, without any mark or message).
    const PagePixels& picture() const;
    bool replaying() const { return replay_.active(); }

    // The numbers panel: on or off (Tab), and the numbers of the picture
    // shown, the replayed frame's during a replay; nothing outside a run.
    void toggle_numbers();
    bool numbers_on() const { return numbers_on_; }
    const FrameNumbers* numbers_shown() const { return kept_.numbers_shown(); }

private:
    // `looked`: the visual page was looked at since it was last drawn on.
    void present(bool looked = false);
    void look_at_page();
    void expire_message();
    void choose_message_band(const MessagePlace* panel);
    bool draw_panel();
    void post(std::string_view text, std::string_view title, double seconds);
    void dismiss_keys();
    void keep_flip();
    void change_pace(int delta);
    void replay_key(std::uint16_t word);
    void advance_replay();
    void take_screenshot();
    void report_failure(const std::string& text);
    void measure(const std::string& line);
    bool message_showing() const { return board_.showing() && message_drawn_; }

    Raster& raster_;
    Clock& clock_;
    ViewerScreen& screen_;
    ViewerFiles& files_;
    Console& console_;
    Console* measurements_ = nullptr;

    FlipPacer pacer_;
    FlipStatistics statistics_;
    std::optional<std::filesystem::path> settings_;
    bool settings_complained_ = false;

    KeyQueue keys_;
    PagePoint pointer_{};
    MessageBoard board_;
    MessagePicture message_picture_;
    bool message_drawn_ = false;  // message_picture_ holds the message (there was a font)
    bool keys_showing_ = false;   // the message is the window's keys
    bool first_start_ = false;    // no settings yet: the window shows its keys once
    int message_band_ = first_message_row;  // the page row a message over the picture stands at
    // The visual page's changes, for the replay store (at each flip of a
    // run) and for the screen (at each picture shown).
    PageWatch watch_;
    static constexpr std::size_t store_share = 0;
    static constexpr std::size_t screen_share = 1;

    bool numbers_on_ = false;
    MessagePicture panel_picture_;
    FontFace panel_face_;                        // the screen face with the panel's signs
    const FontFace* panel_face_from_ = nullptr;  // the face it was made from
    PanelText panel_text_{};

    // The run shown, for the replay and F8; what happens is said as a message.
    KeptRun kept_{clock_, console_, [this](std::string_view text) { show_message(text); }};
    ReplayPlayer& replay_ = kept_.replay();
    bool waiting_ = false;  // the program waits for a key (no flip since it last idled)

    // What is on the screen, to know what is due.
    std::uint64_t shown_generation_ = ~std::uint64_t{0};
    int shown_page_ = -1;
    bool shown_replay_ = false;
    std::uint64_t shown_replay_picture_ = 0;
    bool must_present_ = true;
};

}  // namespace ondulor
