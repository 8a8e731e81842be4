#pragma once
// Records every run of the program into one animated GIF: each flip of the
// visual page from a run's first picture to its end is one picture of the
// animation, at the window's default pace. The last picture of every run is
// taken as it stands when the run is left (what was drawn on it while it was
// shown, such as the probabilities of a run that ended, belongs to it), and
// it stays a moment longer. It only watches the raster, so it records the same
// with and without a window.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/raster.h"
#include "recording/gif_file.h"

namespace ondulor {

// The pace a recording plays at, in frames per second (the window's default).
inline constexpr int recording_frames_per_second = 15;
// How long the last picture of a run stays before the next run or the loop's start.
inline constexpr double run_end_hold_seconds = 2.0;

class RunRecorder : public RasterObserver {
public:
    // Makes the file (written as the program runs under its partial name,
    // r.gif.part, and named when finished; one that stands there is replaced
    // then) and starts watching, or returns nothing and says why.
    static std::unique_ptr<RunRecorder> open(Raster& raster, const std::filesystem::path& path, Console& console,
                                             std::string& error);
    ~RunRecorder() override;

    void visual_page_changed() override;
    void run_started() override;
    void run_ended() override;

    // Writes the rest, closes the file and gives it its name; says on the
    // console what went wrong and returns false then. A recording cut by a
    // fault stays under its partial name.
    bool finish();

private:
    RunRecorder(Raster& raster, Console& console, std::unique_ptr<GifWriter> writer);
    void fail(const std::string& why);
    void add(const PagePixels* picture);

    Raster& raster_;
    Console& console_;
    std::unique_ptr<GifWriter> writer_;
    bool in_run_ = false;
    bool shown_any_ = false;  // this run has flipped at least once
    bool failed_ = false;
    bool finished_ = false;
    bool any_run_ = false;
};

}  // namespace ondulor
