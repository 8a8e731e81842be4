/*
 * Writes an animated, endlessly looping GIF from screen pages through giflib. create puts out the
 * header, palette and loop extension; add passes pages to AnimationFrames and writes the frame it
 * hands back, if there is one; finish writes what is left, closes the GIF and then commits the
 * file. giflib's output goes through put_bytes into a KeptFile. The first error is kept in error_:
 * it stops further frames and decides whether the file is committed.
 */
#include "recording/gif_file.h"

#include <gif_lib.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace ondulor {

// giflib holds a pointer to kept from EGifOpen on, so this struct lives on the heap and must stay
// where it is until the GIF is closed.
struct GifWriter::File {
    GifFileType* gif = nullptr;
    KeptFile kept;
};

namespace {

// GifErrorString gives null for a code it does not know; the number is shown then.
std::string gif_error(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "GIF error " + std::to_string(code);
}

// The looping extension: browsers play the animation again and again.
bool put_loop_forever(GifFileType* gif) {
    static const char application[] = "NETSCAPE2.0";
    std::array<GifByteType, 3> loop{1, 0, 0};  // sub-block 1: loop count 0, for ever
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, application) == GIF_OK &&
           EGifPutExtensionBlock(gif, static_cast<int>(loop.size()), loop.data()) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

// giflib hands every byte here; a count short of `size` makes it fail the call.
int put_bytes(GifFileType* gif, const GifByteType* bytes, int size) {
    auto* file = static_cast<KeptFile*>(gif->UserData);
    return file->write(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(size))) ? size : 0;
}

// A recording is written a few kilobytes at a time.
constexpr std::size_t gif_buffer_bytes = 64 * 1024;

}  // namespace

std::unique_ptr<GifWriter> GifWriter::create(const std::filesystem::path& path, double frames_per_second,
                                             bool exclusive, std::string& error) {
    // lstat does not follow links, so a symbolic link that points nowhere also counts as an
    // existing file.
    struct stat info;
    if (exclusive && ::lstat(path.c_str(), &info) == 0) {
        error = "cannot write " + path.string() + ": " + error_text(EEXIST);
        return nullptr;
    }
    KeptFile file = KeptFile::create(path, {.replace = !exclusive, .buffer_bytes = gif_buffer_bytes});
    return create(std::move(file), frames_per_second, IfCut::remove, error);
}

const std::filesystem::path& GifWriter::path() const { return file_->kept.path(); }
const std::filesystem::path& GifWriter::partial() const { return file_->kept.partial(); }

// The reason of a failed giflib call: the file's own fault when it was a write.
std::string GifWriter::reason(int code) const {
    // Asked first because giflib knows only that a write fell short, while the file knows the
    // cause.
    if (file_->kept.failed()) return file_->kept.error();
    return "cannot write " + path().string() + ": " + gif_error(code);
}

std::unique_ptr<GifWriter> GifWriter::create(KeptFile file, double frames_per_second, IfCut if_cut,
                                             std::string& error) {
    if (!file.is_open()) {
        error = file.error();
        return nullptr;
    }
    auto writer = std::unique_ptr<GifWriter>(new GifWriter);
    writer->file_ = std::make_unique<File>();
    // The file has to be in its final place before EGifOpen is given its address.
    writer->file_->kept = std::move(file);
    writer->if_cut_ = if_cut;
    int code = 0;
    GifFileType* gif = EGifOpen(&writer->file_->kept, put_bytes, &code);
    if (!gif) {
        error = "cannot write " + writer->path().string() + ": " + gif_error(code);
        // Makes the destructor's finish return at once; there is no GIF to close and frames_ is
        // not set yet.
        writer->finished_ = true;
        return nullptr;
    }
    writer->file_->gif = gif;
    writer->frames_ = std::make_unique<AnimationFrames>(frames_per_second);

    // Extensions need GIF89a, and the version must be chosen before EGifPutScreenDesc writes the
    // signature.
    EGifSetGifVersion(gif, true);
    // The 16 colours, then black up to the table's size (its first unused
    // entry is the transparent value).
    std::array<GifColorType, AnimationFrames::colour_table_size> colours{};
    for (std::size_t i = 0; i < standard_palette.size(); ++i) {
        // The casts keep the low byte: 0xAA5500 gives red 0xAA, green 0x55 and blue 0x00.
        colours[i].Red = static_cast<GifByteType>(standard_palette[i] >> 16);
        colours[i].Green = static_cast<GifByteType>(standard_palette[i] >> 8);
        colours[i].Blue = static_cast<GifByteType>(standard_palette[i]);
    }
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    const bool ok = map &&
                    EGifPutScreenDesc(gif, AnimationFrames::width, AnimationFrames::height, 4, 0, map) == GIF_OK &&
                    put_loop_forever(gif);
    // giflib made its own copy of the map with the screen descriptor, and freeing null is allowed.
    GifFreeMapObject(map);
    if (!ok) {
        // Taken before the close, which frees gif. The close may still write through put_bytes, so
        // the file is discarded after it.
        error = writer->reason(gif->Error);
        writer->finished_ = true;
        EGifCloseFile(gif, &code);
        writer->file_->gif = nullptr;
        writer->file_->kept.discard();
        return nullptr;
    }
    return writer;
}

GifWriter::~GifWriter() { finish(); }

bool GifWriter::add(const PagePixels& page) {
    if (finished_ || !error_.empty()) return false;
    // True can also mean that no frame was due yet; the page's picture may reach the file at a
    // later call or in finish.
    return write(frames_->add(page));
}

void GifWriter::replace_last(const PagePixels& page) { frames_->replace_last(page); }

void GifWriter::hold(double seconds) { frames_->hold(seconds); }

// Writes a frame that is complete (none: nothing to write yet).
bool GifWriter::write(const AnimationFrame* frame) {
    if (!frame) return true;
    GifFileType* gif = file_->gif;
    GraphicsControlBlock control{};
    // Each frame stays on show under the next one, so a frame's rectangle need not cover the whole
    // screen.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    // In hundredths of a second: 50 shows the frame for half a second.
    control.DelayTime = frame->delay_cs;
    control.TransparentColor = frame->transparent ? AnimationFrames::transparent_value : NO_TRANSPARENT_COLOR;
    std::array<GifByteType, 4> extension{};
    EGifGCBToExtension(&control, extension.data());
    const PageRect& r = frame->rect;
    bool ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extension.size()), extension.data()) ==
                  GIF_OK &&
              EGifPutImageDesc(gif, r.x, r.y, r.w, r.h, false, nullptr) == GIF_OK;
    // EGifPutLine wants a line it may change, so each row is copied here first; r.w must not
    // exceed the screen's width.
    std::array<GifPixelType, AnimationFrames::width> line{};
    for (int y = 0; ok && y < r.h; ++y) {
        // Rows are packed at the rectangle's own width: with r.w = 10, row 2 starts at value 20.
        const std::uint8_t* row = frame->values + static_cast<std::ptrdiff_t>(y) * r.w;
        std::copy(row, row + r.w, line.begin());
        ok = EGifPutLine(gif, line.data(), r.w) == GIF_OK;
    }
    if (!ok) {
        error_ = reason(gif->Error);
        return false;
    }
    ++written_count_;
    return true;
}

std::optional<std::string> GifWriter::finish() {
    // A second call, such as the destructor's after an explicit finish, repeats the first result
    // and touches nothing.
    if (finished_) return error_.empty() ? std::nullopt : std::optional<std::string>(error_);
    finished_ = true;
    if (error_.empty()) write(frames_->finish());
    int code = 0;
    // Closed even after an error, to free giflib's state; a fault here is noted only if there was
    // none before.
    if (EGifCloseFile(file_->gif, &code) != GIF_OK && error_.empty()) error_ = reason(code);
    file_->gif = nullptr;
    if (!error_.empty()) {
        if (if_cut_ == IfCut::keep) {
            file_->kept.keep_incomplete();
        } else {
            file_->kept.discard();
        }
        return error_;
    }
    // Comes after the close, which writes the GIF's trailer; a file committed earlier would lack
    // its end.
    if (auto why = file_->kept.commit()) error_ = *why;
    if (error_.empty()) return std::nullopt;
    return error_;
}

}  // namespace ondulor
