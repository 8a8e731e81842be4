#pragma once
// Animated GIF files of the pages, in the form of viewer/animation_frames.h
// (640 × 480, changed rectangles with the unchanged pixels transparent, the
// pace in whole hundredths): the standard 16 colours head the global colour
// map, so a pixel's colour index is its page value; each frame is left in
// place for the next.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/kept_file.h"
#include "platform/raster.h"
#include "viewer/animation_frames.h"

namespace ondulor {

class GifWriter {
public:
    static constexpr int shortest_delay_cs = AnimationFrames::shortest_delay_cs;

    // What becomes of a file whose writing failed: removed (a recording made
    // at once from pictures kept in memory), or kept under its partial name
    // (a stream written as the program runs, cut by the fault).
    enum class IfCut { remove, keep };

    // Writes into a file the caller made (a numbered one), which finish()
    // completes; or returns nothing and says why in `error`.
    static std::unique_ptr<GifWriter> create(KeptFile file, double frames_per_second, IfCut if_cut,
                                             std::string& error);
    // Makes the file (exclusive: only when no file of that name exists, and
    // none is ever replaced; otherwise one that exists is replaced when the
    // new one is complete), or returns nothing and says why in `error`.
    static std::unique_ptr<GifWriter> create(const std::filesystem::path& path, double frames_per_second,
                                             bool exclusive, std::string& error);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // One picture, shown for one frame at the pace. False once writing has failed.
    bool add(const PagePixels& page);
    // The picture last added becomes this one (drawn on while it was shown).
    void replace_last(const PagePixels& page);
    // The picture last added stays this much longer.
    void hold(double seconds);
    // Writes the last picture, closes the file and gives it its name; the
    // reason when anything failed.
    std::optional<std::string> finish();

    std::size_t frames_written() const { return written_count_; }
    // The file's name (after finish(), the one it took).
    const std::filesystem::path& path() const;
    // Where what was written stays when the writing failed and IfCut::keep.
    const std::filesystem::path& partial() const;

    struct File;

private:
    GifWriter() = default;
    bool write(const AnimationFrame* frame);
    std::string reason(int code) const;

    std::unique_ptr<File> file_;
    IfCut if_cut_ = IfCut::remove;
    std::unique_ptr<AnimationFrames> frames_;
    std::size_t written_count_ = 0;
    std::string error_;
    bool finished_ = false;
};

}  // namespace ondulor
