#pragma once
// A clock that moves only when a test says (or when something waits on it),
// a screen that counts what it was asked to show, and files kept in memory:
// the viewer without a display.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "viewer/clock.h"
#include "viewer/viewer.h"
#include "viewer/viewer_files.h"

namespace ondulor {

// A face whose every glyph is a solid cell: the text drawn with it shows where it stands.
inline FontFace solid_face() {
    FontFace face;
    face.cell_height = 16;
    face.first_char = 32;
    face.char_count = 96;
    face.rows.assign(96 * 16, 0xFF);
    return face;
}

class FakeClock : public Clock {
public:
    double now() const override { return now_; }
    void sleep_until(double seconds) override {
        slept_ += std::max(0.0, seconds - now_);
        now_ = std::max(now_, seconds);
    }
    void advance(double seconds) { now_ += seconds; }
    double slept() const { return slept_; }

private:
    double now_ = 100.0;  // not 0, so that nothing depends on a clock that starts at zero
    double slept_ = 0;
};

class FakeScreen : public ViewerScreen {
public:
    bool visible() const override { return shown_at_all; }
    std::pair<int, int> output_size() const override { return size; }
    void present(const ViewerPicture& picture) override {
        ++presents;
        last_page = picture.page;
        last_changed = picture.changed;
        // As a screen that redraws only the changed parts would show it.
        for (int k = 0; k < picture.changed.count; ++k) {
            const PageRect& r = picture.changed.rects[static_cast<std::size_t>(k)];
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) {
                    const auto at = static_cast<std::size_t>(y * screen_width + x);
                    drawn[at] = picture.page[at];
                }
        }
        last_had_message = picture.message != nullptr;
        if (picture.message) last_message_size = {picture.message->w, picture.message->h};
        last_place = picture.message_place;
        last_had_panel = picture.panel != nullptr;
        if (picture.panel) last_panel = *picture.panel;
        last_panel_place = picture.panel_place;
    }
    void message_changed(std::string_view text) override { title = std::string(text); }
    void toggle_full_screen() override { ++full_screen_toggles; }

    bool shown_at_all = true;
    std::pair<int, int> size{1280, 960};
    int presents = 0;
    PagePixels last_page{};
    PageChanges last_changed{};
    PagePixels drawn{};  // the pictures' changed parts, one over the other
    bool last_had_message = false;
    std::pair<int, int> last_message_size{};
    MessagePlace last_place{};
    bool last_had_panel = false;
    MessagePicture last_panel;
    MessagePlace last_panel_place{};
    std::string title;
    int full_screen_toggles = 0;
};

class MemoryAnimation : public AnimationWriter {
public:
    MemoryAnimation(std::string name, std::vector<PagePixels>& frames, FakeClock* clock, double seconds_a_picture)
        : name_(std::move(name)), frames_(frames), clock_(clock), seconds_(seconds_a_picture) {}
    std::string name() const override { return name_; }
    bool add(const PagePixels& page) override {
        frames_.push_back(page);
        if (clock_) clock_->advance(seconds_);  // encoding takes time
        return true;
    }
    void hold(double) override {}
    std::optional<std::string> finish() override {
        finished_ = true;
        return std::nullopt;
    }
    bool finished() const { return finished_; }

private:
    std::string name_;
    std::vector<PagePixels>& frames_;
    FakeClock* clock_;
    double seconds_;
    bool finished_ = false;
};

// Files kept by name, numbered as the disk numbers them: the first free number.
class MemoryFiles : public ViewerFiles {
public:
    HandedFile write_picture(const FileKind& kind, int width, int height, const PictureRows& rows) override {
        const std::string name = free_name(kind);
        std::vector<std::uint8_t>& pixels = pictures[name];
        pixels.assign(static_cast<std::size_t>(width * height), 0);
        for (int y = 0; y < height; ++y)
            rows(y, std::span<std::uint8_t>(pixels.data() + static_cast<std::ptrdiff_t>(y) * width,
                                            static_cast<std::size_t>(width)));
        picture_w = width;
        picture_h = height;
        return {name, std::nullopt};
    }
    std::unique_ptr<AnimationWriter> create_animation(const FileKind& kind, int frames_per_second,
                                                      std::string&) override {
        animation_name = free_name(kind);
        pictures[animation_name];
        animation_pace = frames_per_second;
        return std::make_unique<MemoryAnimation>(animation_name, animation_frames, clock, seconds_a_picture);
    }

    std::string free_name(const FileKind& kind) const {
        for (int n = 1;; ++n) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%04d", n);
            std::string name = kind.prefix + digits + kind.suffix;
            if (!pictures.count(name)) return name;
        }
    }

    std::map<std::string, std::vector<std::uint8_t>> pictures;  // every file made, by name
    int picture_w = 0;
    int picture_h = 0;
    std::string animation_name;
    int animation_pace = 0;
    std::vector<PagePixels> animation_frames;
    FakeClock* clock = nullptr;  // moved on by each picture encoded, when given
    double seconds_a_picture = 0;
};

}  // namespace ondulor
