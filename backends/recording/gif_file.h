#pragma once
// Animated GIF files of the pages: the standard 16 colours as the global
// colour map (so a pixel's colour index is its page value), each picture
// after the first as the rectangle that changed since the one before it, left
// in place for the next. Pictures follow at a pace in frames per second; GIF
// times are whole hundredths of a second, so the delays alternate to keep the
// pace on average, and pictures that would last less than the shortest delay
// viewers honour are folded into the next one.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/kept_file.h"
#include "platform/raster.h"

namespace ondulor {

class GifWriter {
public:
    // The shortest delay, in hundredths of a second, that viewers show as written.
    static constexpr int shortest_delay_cs = 2;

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
    bool write(const PagePixels& page, long delay_cs);
    long frame_time_cs(std::size_t n) const;
    std::string reason(int code) const;

    std::unique_ptr<File> file_;
    IfCut if_cut_ = IfCut::remove;
    double frames_per_second_ = 15.0;
    std::unique_ptr<PagePixels> written_;  // the picture the file shows so far
    std::unique_ptr<PagePixels> pending_;  // added, its delay not yet known
    bool has_pending_ = false;
    long pending_start_cs_ = 0;
    std::size_t added_ = 0;
    long held_cs_ = 0;
    std::size_t written_count_ = 0;
    std::string error_;
    bool finished_ = false;
};

}  // namespace ondulor
