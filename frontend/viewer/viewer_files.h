#pragma once
// How the viewer hands files to the student: the back end writes them (to
// the disk, or as a download) with the encoders it has. The viewer only
// names them and makes their pixels.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/raster.h"

namespace ondulor {

// An animation being written, picture by picture, at a pace fixed when it was made.
class AnimationWriter {
public:
    virtual ~AnimationWriter() = default;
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
    // A picture in the standard 16 colours; on failure a sentence that says why.
    virtual std::optional<std::string> write_picture(const std::string& name, int width, int height,
                                                     const PictureRows& rows) = 0;
    // An animation, made only when no file of that name exists; nothing,
    // and why in `error`, when it cannot be made.
    virtual std::unique_ptr<AnimationWriter> create_animation(const std::string& name, int frames_per_second,
                                                              std::string& error) = 0;
};

}  // namespace ondulor
