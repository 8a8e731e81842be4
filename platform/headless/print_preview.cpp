/*
 * Turns a spooled print job into a greyscale PNG, one pixel per printer dot, and reads such a PNG
 * back into a printed page. The job's bytes are read whole, decoded into a page and written row by
 * row, with errors travelling back as sentences. The public functions own the file, the libpng
 * structs and the row buffer. The two row helpers hold the setjmp points and report only success
 * or failure, so cleanup happens in one place after they return.
 */
#include "platform/headless/print_preview.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/data_files.h"

namespace ondulor {

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

constexpr png_byte paper = 0xFF;
constexpr png_byte ink = 0x00;
// A whole job is far below this; anything larger is not a print job of ours.
constexpr std::size_t job_file_limit = 64u << 20;

// libpng reports errors by a long jump back here; the buffers belong to the
// callers, so that no object of this frame is left half-made by the jump.
bool write_rows(png_structp png, png_infop info, std::FILE* file, const PrintedPage& page, int width, int height,
                std::vector<png_byte>& row) {
    // The jump target is valid only while this function runs, so every libpng call that may fail
    // on the file stands below it.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // The same buffer serves every row and needs room for width bytes, one per dot.
        for (int x = 0; x < width; ++x) row[static_cast<std::size_t>(x)] = page.dot(x, y) ? ink : paper;
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

// Fills page and resizes row to fit the picture. After false the page may be partly filled, so the
// caller must discard it.
bool read_rows(png_structp png, png_infop info, std::FILE* file, PrintedPage& page, std::vector<png_byte>& row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_read_info(png, info);
    // One grey byte per dot is assumed by the row buffer and the threshold below, so other layouts
    // are refused before anything is allocated.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_GRAY || png_get_bit_depth(png, info) != 8) return false;
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // The limit comes before the casts to int and before the allocation, so that a header with
    // huge dimensions cannot drive either.
    if (width > printed_page_limit || height > printed_page_limit) return false;
    page.width = static_cast<int>(width);
    page.height = static_cast<int>(height);
    page.ink.assign(static_cast<std::size_t>(width) * height, 0);
    row.resize(width);
    for (std::size_t y = 0; y < height; ++y) {
        png_read_row(png, row.data(), nullptr);
        // Dots are stored row after row: with width 100, dot (5, 2) is element 205. Grey 0x7F
        // counts as ink and 0x80 as paper.
        for (std::size_t x = 0; x < width; ++x) page.ink[y * width + x] = row[x] < 0x80 ? 1 : 0;
    }
    return true;
}
}  // namespace

std::optional<std::string> write_printed_page_png(const PrintedPage& page, const std::filesystem::path& path) {
    // PNG does not allow a width or height of zero, so a page without dots is written as a picture
    // of one pixel.
    const bool blank = page.width <= 0 || page.height <= 0;
    const int width = blank ? 1 : page.width;
    const int height = blank ? 1 : page.height;
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return "cannot create " + path.string();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return "out of memory writing " + path.string();
    }
    // Allocated here and not in write_rows, so that an error jump there leaves the buffer to be
    // freed normally.
    std::vector<png_byte> row(static_cast<std::size_t>(width));
    const bool written = write_rows(png, info, file.get(), page, width, height, row);
    // Runs after success and failure alike, since write_rows leaves the structs alone.
    png_destroy_write_struct(&png, &info);
    // The flush catches write errors still held back by the stream's buffer, which the closer
    // would not report.
    if (!written || std::fflush(file.get()) != 0) return "cannot write " + path.string();
    return std::nullopt;
}

std::optional<PrintedPage> read_printed_page_png(const std::filesystem::path& path) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::nullopt;
    }
    // Both live in this frame, outside the reach of the jump in read_rows, and are destroyed
    // normally whichever way it ends.
    PrintedPage page;
    std::vector<png_byte> row;
    const bool read = read_rows(png, info, file.get(), page, row);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read) return std::nullopt;
    return page;
}

std::optional<std::string> decode_print_file(const std::filesystem::path& job_file,
                                             const std::filesystem::path& png_file) {
    // Nothing comes back for an unreadable file or one above the limit; both give the same
    // message.
    const auto bytes = read_whole_file(job_file, job_file_limit);
    if (!bytes) return "cannot read the print job " + job_file.string();
    return write_printed_page_png(decode_print_job(*bytes), png_file);
}

// The picture goes beside the job file under the same name with the extension .png, the name
// SpoolFileSink also checks before it takes a job number.
std::optional<std::string> PngJobPreview::write_preview(const std::filesystem::path& job_file) {
    return decode_print_file(job_file, preview_path(job_file));
}

}  // namespace ondulor
