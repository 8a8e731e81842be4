#pragma once
// The frames of a recording, whatever encodes them (giflib on the desktop,
// the page's encoder in the browser), so that both write the same animation.
//
// The picture has the 4:3 shape of the screenshots: 640 × 480, each picture
// row showing the page row under its centre, by the rule the window scales
// with. The first frame is the whole picture; each one after it is the
// rectangle that shows what changed, in which the pixels that stayed as they
// were are the transparent value (they compress to almost nothing), laid
// over the picture before it. Pictures follow at a pace in frames per
// second; GIF times are whole hundredths of a second, so the delays
// alternate to keep the pace on average, and a picture that would last less
// than the shortest delay viewers honour is folded into the next one.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/raster.h"
#include "viewer/page_changes.h"
#include "viewer/picture_scale.h"

namespace ondulor {

// One frame as it is written: its rectangle of the picture, its values row
// by row (rect.w × rect.h), and how long it stays.
struct AnimationFrame {
    PageRect rect;
    const std::uint8_t* values = nullptr;
    int delay_cs = 0;
    bool transparent = false;  // transparent_value stands for "as before" (never in the first frame)
};

class AnimationFrames {
public:
    static constexpr int width = 640;
    static constexpr int height = 480;
    // One past the 16 colours; the colour table has 32 entries, so that it holds it.
    static constexpr std::uint8_t transparent_value = 16;
    static constexpr int colour_table_size = 32;
    // The shortest delay, in hundredths of a second, that viewers show as written.
    static constexpr int shortest_delay_cs = 2;

    explicit AnimationFrames(double frames_per_second);

    // Each of these may complete a frame (the one whose time is now known):
    // it is returned, valid until the next call, and must be written before
    // the next one. Nothing is returned when no frame is complete.
    //
    // One picture, shown for one frame at the pace.
    const AnimationFrame* add(const PagePixels& page);
    // The picture last added becomes this one (drawn on while it was shown).
    void replace_last(const PagePixels& page);
    // The picture last added stays this much longer.
    void hold(double seconds);
    // The last picture's frame.
    const AnimationFrame* finish();

private:
    long frame_time_cs(std::size_t n) const;
    const AnimationFrame& form(const PagePixels& page, long delay_cs);

    double frames_per_second_;
    PictureScaler scaler_;
    std::unique_ptr<PagePixels> written_ = std::make_unique<PagePixels>();  // the page the frames show so far
    std::unique_ptr<PagePixels> pending_ = std::make_unique<PagePixels>();  // added, its time not yet known
    std::vector<std::uint8_t> values_;                                      // the frame being handed out
    std::vector<std::uint8_t> before_line_;
    AnimationFrame frame_;
    bool has_pending_ = false;
    long pending_start_cs_ = 0;
    std::size_t added_ = 0;
    long held_cs_ = 0;
    std::size_t formed_ = 0;
};

}  // namespace ondulor
