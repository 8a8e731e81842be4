/*
 * Writes the viewer's screenshots and animations into numbered files in the current directory. A
 * screenshot is done in one call, which hands back its name and error together. An animation comes
 * back as an adapter that owns a GifWriter and passes the calls on to it, so its caller adds
 * pictures and then calls finish().
 */
#include "sdl/disk_files.h"

#include "headless/png_file.h"
#include "platform/kept_file.h"
#include "recording/gif_file.h"

namespace ondulor {

namespace {

NumberedName in_working_directory(const FileKind& kind) { return {".", kind.prefix, kind.suffix, {}}; }

class GifAnimation : public AnimationWriter {
public:
    explicit GifAnimation(std::unique_ptr<GifWriter> gif) : gif_(std::move(gif)) {}
    // Asked of the writer each time, not stored, since finish() settles the name the file takes.
    std::string name() const override { return gif_->path().filename().string(); }
    bool add(const PagePixels& page) override { return gif_->add(page); }
    void hold(double seconds) override { gif_->hold(seconds); }
    std::optional<std::string> finish() override { return gif_->finish(); }

private:
    std::unique_ptr<GifWriter> gif_;
};

}  // namespace

HandedFile DiskFiles::write_picture(const FileKind& kind, int width, int height, const PictureRows& rows) {
    std::filesystem::path written;
    HandedFile file;
    file.error = write_png8_numbered(in_working_directory(kind), width, height, standard_palette, rows, written);
    // Only the last component is handed on; a path left empty gives an empty name.
    file.name = written.filename().string();
    return file;
}

std::unique_ptr<AnimationWriter> DiskFiles::create_animation(const FileKind& kind, int frames_per_second,
                                                             std::string& error) {
    KeptFile file = KeptFile::create_numbered(in_working_directory(kind), 1);
    if (!file.is_open()) {
        error = file.error();
        return nullptr;
    }
    auto gif = GifWriter::create(std::move(file), frames_per_second, GifWriter::IfCut::remove, error);
    if (!gif) return nullptr;
    return std::make_unique<GifAnimation>(std::move(gif));
}

}  // namespace ondulor
