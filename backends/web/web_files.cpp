/*
 * Streams a recording to the page's encoder frame by frame, so no finished file is built up here.
 * Creating the writer opens the animation on the page, each added page may yield a frame to send,
 * and finishing sends what is left and closes it. A failure is remembered and reported at the end.
 */
#include "web/web_files.h"

#include <array>
#include <cstdio>

#include "viewer/animation_frames.h"
#include "web/browser_calls.h"

namespace ondulor {

namespace {

class PageAnimation : public AnimationWriter {
public:
    PageAnimation(std::string name, int frames_per_second) : name_(std::move(name)), frames_(frames_per_second) {
        ondulor_js_gif_begin(AnimationFrames::width, AnimationFrames::height);
    }
    std::string name() const override { return name_; }
    bool add(const PagePixels& page) override {
        // After a failure the left side is already true, so nothing more is formed or sent.
        failed_ = failed_ || !write(frames_.add(page));
        return !failed_;
    }
    void hold(double seconds) override { frames_.hold(seconds); }
    std::optional<std::string> finish() override {
        // A repeated call closes nothing twice and gives the same answer again.
        if (!finished_) {
            finished_ = true;
            if (!failed_) write(frames_.finish());
            // The page's call stands first so that it runs even after a failure and the begun
            // animation is still closed.
            failed_ = ondulor_js_gif_finish(name_.c_str()) == 0 || failed_;
        }
        if (failed_) return "the page could not encode " + name_;
        return std::nullopt;
    }

private:
    // False when the page's encoder failed.
    static bool write(const AnimationFrame* frame) {
        // No frame is ready yet, which counts as success.
        if (!frame) return true;
        const PageRect& r = frame->rect;
        return ondulor_js_gif_frame(frame->values, r.x, r.y, r.w, r.h, frame->delay_cs,
                                    frame->transparent ? AnimationFrames::transparent_value : -1) != 0;
    }

    std::string name_;
    AnimationFrames frames_;
    bool finished_ = false;
    bool failed_ = false;
};

}  // namespace

HandedFile WebFiles::write_picture(const FileKind& kind, int, int, const PictureRows&) {
    return {kind.prefix + "NNNN" + kind.suffix, std::string("the page's Screenshot button takes screenshots")};
}

std::unique_ptr<AnimationWriter> WebFiles::create_animation(const FileKind& kind, int frames_per_second,
                                                            std::string&) {
    std::array<char, 8> number{};
    // The first recording gets "0001". The number is used up here, even if the recording later
    // fails.
    std::snprintf(number.data(), number.size(), "%04d", next_recording_++);
    return std::make_unique<PageAnimation>(kind.prefix + number.data() + kind.suffix, frames_per_second);
}

}  // namespace ondulor
