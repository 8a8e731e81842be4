#include "sdl/disk_files.h"

#include "headless/png_file.h"
#include "recording/gif_file.h"

namespace ondulor {

std::optional<std::string> DiskFiles::write_picture(const std::string& name, int width, int height,
                                                    const PictureRows& rows) {
    return write_png8(name, width, height, standard_palette, rows);
}

std::unique_ptr<AnimationWriter> DiskFiles::create_animation(const std::string& name, int frames_per_second,
                                                             std::string& error) {
    return GifWriter::create(name, frames_per_second, true, error);
}

}  // namespace ondulor
