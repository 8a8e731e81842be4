#include "recording/gif_file.h"

#include <gif_lib.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "viewer/page_changes.h"

namespace ondulor {

struct GifWriter::File {
    GifFileType* gif = nullptr;
    KeptFile kept;
};

namespace {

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
    writer->file_->kept = std::move(file);
    writer->if_cut_ = if_cut;
    int code = 0;
    GifFileType* gif = EGifOpen(&writer->file_->kept, put_bytes, &code);
    if (!gif) {
        error = "cannot write " + writer->path().string() + ": " + gif_error(code);
        writer->finished_ = true;
        return nullptr;
    }
    writer->file_->gif = gif;
    writer->frames_per_second_ = frames_per_second > 0 ? frames_per_second : 15.0;
    writer->written_ = std::make_unique<PagePixels>();
    writer->pending_ = std::make_unique<PagePixels>();

    EGifSetGifVersion(gif, true);
    std::array<GifColorType, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i].Red = static_cast<GifByteType>(standard_palette[i] >> 16);
        colours[i].Green = static_cast<GifByteType>(standard_palette[i] >> 8);
        colours[i].Blue = static_cast<GifByteType>(standard_palette[i]);
    }
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    const bool ok = map && EGifPutScreenDesc(gif, screen_width, screen_height, 4, 0, map) == GIF_OK &&
                    put_loop_forever(gif);
    GifFreeMapObject(map);
    if (!ok) {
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

long GifWriter::frame_time_cs(std::size_t n) const {
    return std::lround(100.0 * static_cast<double>(n) / frames_per_second_) + held_cs_;
}

bool GifWriter::add(const PagePixels& page) {
    if (finished_ || !error_.empty()) return false;
    const long now_cs = frame_time_cs(added_);
    ++added_;
    if (has_pending_) {
        const long delay = now_cs - pending_start_cs_;
        // Too short to be shown: the next picture takes this one's place and time.
        if (delay < shortest_delay_cs) {
            *pending_ = page;
            return true;
        }
        if (!write(*pending_, delay)) return false;
    }
    *pending_ = page;
    has_pending_ = true;
    pending_start_cs_ = now_cs;
    return true;
}

void GifWriter::replace_last(const PagePixels& page) {
    if (has_pending_) *pending_ = page;
}

void GifWriter::hold(double seconds) {
    if (seconds > 0) held_cs_ += std::lround(100.0 * seconds);
}

bool GifWriter::write(const PagePixels& page, long delay_cs) {
    GifFileType* gif = file_->gif;
    PageRect rect = written_count_ == 0 ? whole_page : changed_rect(*written_, page);
    if (rect.empty()) rect = {0, 0, 1, 1};  // the same picture again: one pixel, for its time

    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = static_cast<int>(std::min(delay_cs, 65535L));
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    std::array<GifByteType, 4> extension{};
    EGifGCBToExtension(&control, extension.data());
    bool ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extension.size()), extension.data()) ==
                  GIF_OK &&
              EGifPutImageDesc(gif, rect.x, rect.y, rect.w, rect.h, false, nullptr) == GIF_OK;
    std::array<GifPixelType, screen_width> line{};
    for (int y = rect.y; ok && y < rect.y + rect.h; ++y) {
        const std::uint8_t* row = page.data() + static_cast<std::ptrdiff_t>(y) * screen_width + rect.x;
        std::copy(row, row + rect.w, line.begin());
        ok = EGifPutLine(gif, line.data(), rect.w) == GIF_OK;
    }
    if (!ok) {
        error_ = reason(gif->Error);
        return false;
    }
    *written_ = page;
    ++written_count_;
    return true;
}

std::optional<std::string> GifWriter::finish() {
    if (finished_) return error_.empty() ? std::nullopt : std::optional<std::string>(error_);
    finished_ = true;
    if (error_.empty() && has_pending_) {
        const long delay = std::max<long>(frame_time_cs(added_) - pending_start_cs_, shortest_delay_cs);
        write(*pending_, delay);
    }
    has_pending_ = false;
    int code = 0;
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
    if (auto why = file_->kept.commit()) error_ = *why;
    if (error_.empty()) return std::nullopt;
    return error_;
}

}  // namespace ondulor
