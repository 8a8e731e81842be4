#pragma once
// How the viewer hands files to the student: the back end writes them (to
// the disk, or as a download) with the encoders it has, under the first free
// number of their kind (screenshot-0001.png, run-0001.gif). The viewer makes
// their pixels and says where they went.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/raster.h"

namespace ondulor {

// A kind of numbered file: PREFIX NNNN SUFFIX.
struct FileKind {
    std::string prefix;  // "run-"
    std::string suffix;  // ".gif"
};
inline const FileKind screenshot_files{"screenshot-", ".png"};
inline const FileKind recording_files{"run-", ".gif"};

// A file handed over: its name, or why it could not be.
struct HandedFile {
    std::string name;
    std::optional<std::string> error;
};

// An animation being written, picture by picture, at a pace fixed when it was made.
class AnimationWriter {
public:
    virtual ~AnimationWriter() = default;
    // The name the file took (known once finish() has succeeded).
    virtual std::string name() const = 0;
    // One picture, shown for one frame. False once writing has failed.
    virtual bool add(const PagePixels& page) = 0;
    // The picture last added stays this much longer.
    virtual void hold(double seconds) = 0;
    // Finishes the file; the reason when anything failed.
    virtual std::optional<std::string> finish() = 0;
};

// Fills row y (0 = top) of a picture, one palette value per pixel.
using PictureRows = std::function<void(int y, std::span<std::uint8_t> row)>;

class ViewerFiles {
public:
    virtual ~ViewerFiles() = default;
    // A picture in the standard 16 colours, whole or not at all.
    virtual HandedFile write_picture(const FileKind& kind, int width, int height, const PictureRows& rows) = 0;
    // An animation; nothing, and why in `error`, when it cannot be made.
    virtual std::unique_ptr<AnimationWriter> create_animation(const FileKind& kind, int frames_per_second,
                                                              std::string& error) = 0;
    // What the student is told became of a file handed over: a disk has
    // "written" it, a browser "downloaded" it.
    virtual std::string handed_as() const { return "written"; }
};

}  // namespace ondulor
