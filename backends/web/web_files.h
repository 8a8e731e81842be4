#pragma once
// How the browser hands the viewer's files over: as downloads. An animation
// (F8) is formed by the viewer (viewer/animation_frames.h, the desktop's
// GIF form) and encoded by the page's GIF encoder as it goes; the finished
// file is offered as run-NNNN.gif, numbered from 1 in each page session.
// Screenshots are the page's own button, drawn from its canvas.
#include <memory>
#include <string>

#include "viewer/viewer_files.h"

namespace ondulor {

class WebFiles : public ViewerFiles {
public:
    HandedFile write_picture(const FileKind& kind, int width, int height, const PictureRows& rows) override;
    std::unique_ptr<AnimationWriter> create_animation(const FileKind& kind, int frames_per_second,
                                                      std::string& error) override;
    std::string handed_as() const override { return "downloaded"; }

private:
    int next_recording_ = 1;
};

}  // namespace ondulor
