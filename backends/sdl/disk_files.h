#pragma once
// The viewer's files on the disk: screenshots as PNG, runs as GIF, in the
// working directory.
#include "viewer/viewer_files.h"

namespace ondulor {

class DiskFiles : public ViewerFiles {
public:
    std::optional<std::string> write_picture(const std::string& name, int width, int height,
                                             const PictureRows& rows) override;
    std::unique_ptr<AnimationWriter> create_animation(const std::string& name, int frames_per_second,
                                                      std::string& error) override;
};

}  // namespace ondulor
