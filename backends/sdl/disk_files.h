#pragma once
// The viewer's files on the disk: screenshots as PNG, runs as GIF, in the
// working directory, each written as a kept file (whole or not there, its
// number taken so that no other program gets it, nothing ever replaced).
#include "viewer/viewer_files.h"

namespace ondulor {

class DiskFiles : public ViewerFiles {
public:
    HandedFile write_picture(const FileKind& kind, int width, int height, const PictureRows& rows) override;
    std::unique_ptr<AnimationWriter> create_animation(const FileKind& kind, int frames_per_second,
                                                      std::string& error) override;
};

}  // namespace ondulor
