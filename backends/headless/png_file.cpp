/*
 * Writes and reads 8-bit PNG pictures, grey or with a palette, through libpng. The writers that
 * take a path or a numbered name create a KeptFile and hand it to the common write_png8, which
 * encodes row by row and commits the file only if encoding did not fail by itself. Errors inside
 * libpng jump back into write_rows or read_rows, which return false, so their callers can free the
 * libpng structures on success and failure alike. The page functions at the end store a screen
 * page as palette indices and accept only a picture of exactly that shape back.
 */
#include "headless/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "platform/kept_file.h"

namespace ondulor {

namespace {
// Lets unique_ptr close the stream on each return path; unique_ptr does not call it for a null
// pointer, so a failed fopen needs no special case.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng reports errors by a long jump back to the setjmp; these functions
// hold no object of their own across it, the buffers belong to the callers.
bool write_rows(png_structp png, png_infop info, int width, int height, std::span<const std::uint32_t> palette,
                const PngRowSource& rows, std::vector<std::uint8_t>& row) {
    // setjmp returns 0 when first called, and nonzero when a libpng error jumps back here. It must
    // stand before the first libpng call that can fail, as the jump needs a live target.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 palette.empty() ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    if (!palette.empty()) {
        // An 8-bit index reaches 256 colours at most, so further palette entries are left out and
        // the local array cannot overflow.
        const std::size_t count = std::min<std::size_t>(palette.size(), 256);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t rgb = palette[i];
            // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xAA5500 becomes AA,
            // 55, 00.
            colours[i] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>((rgb >> 8) & 0xFF),
                          static_cast<png_byte>(rgb & 0xFF)};
        }
        png_set_PLTE(png, info, colours, static_cast<int>(count));
    }
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        rows(y, row);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

bool read_rows(png_structp png, png_infop info, std::FILE* file, int max_side, Png8& picture,
               std::vector<std::uint8_t>& row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_read_info(png, info);
    const int type = png_get_color_type(png, info);
    // Refuses 16-bit grey, true colour and pictures with an alpha channel, so what remains fits
    // one byte per pixel.
    if ((type != PNG_COLOR_TYPE_GRAY && type != PNG_COLOR_TYPE_PALETTE) || png_get_bit_depth(png, info) > 8)
        return false;
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Tested before anything is allocated, so a header claiming huge sides costs no memory. It
    // also keeps the later casts to int in range.
    if (width > static_cast<png_uint_32>(max_side) || height > static_cast<png_uint_32>(max_side)) return false;
    // Grey of 1, 2 or 4 bits is scaled to the full range, so a 1-bit white becomes 255. Palette
    // indices must keep their value, so packing merely spreads them to one byte each.
    if (type == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
    png_set_packing(png);
    // Must follow the transformations and precede the first row: it makes them take effect, after
    // which a row is width bytes long, as the buffer below assumes.
    png_read_update_info(png, info);
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.palette = type == PNG_COLOR_TYPE_PALETTE;
    picture.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    row.resize(width);
    for (std::size_t y = 0; y < height; ++y) {
        png_read_row(png, row.data(), nullptr);
        std::copy(row.begin(), row.end(), picture.pixels.begin() + static_cast<std::ptrdiff_t>(y * width));
    }
    return true;
}
}  // namespace

namespace {
// libpng's own error report would go to standard error; the file says what
// went wrong itself, with the system's reason.
[[noreturn]] void on_png_error(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }
void on_png_warning(png_structp, png_const_charp) {}

// libpng hands its output here. A failed write is turned into a libpng error, which ends the
// encoding through the jump in write_rows instead of going on with a broken file.
void put_bytes(png_structp png, png_bytep data, png_size_t size) {
    auto* file = static_cast<KeptFile*>(png_get_io_ptr(png));
    if (!file->write(std::span<const std::uint8_t>(data, size))) png_error(png, "write");
}
// Has to exist although it does nothing: given a null flush function, libpng may use its own,
// which treats the io pointer as a FILE*, and here that is a KeptFile.
void flush_nothing(png_structp) {}

// A whole PNG file is far smaller: the screen's pages compress to a few kilobytes.
constexpr std::size_t png_buffer_bytes = 64 * 1024;
}  // namespace

std::optional<std::string> write_png8(KeptFile& file, int width, int height, std::span<const std::uint32_t> palette,
                                      const PngRowSource& rows) {
    if (!file.is_open()) return file.error().empty() ? "cannot write " + file.path().string() : file.error();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A null info covers both failed allocations, since info stays null without png. The destroy
    // call accepts a null png.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        file.discard();
        return "out of memory writing " + file.path().string();
    }
    png_set_write_fn(png, &file, put_bytes, flush_nothing);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
    const bool written = write_rows(png, info, width, height, palette, rows, row);
    png_destroy_write_struct(&png, &info);
    // Two failures are told apart. If the file took its bytes but libpng gave up, the file is
    // discarded with a message of its own; if the file itself failed, commit below supplies the
    // result.
    if (!written && !file.failed()) {
        file.discard();
        return "cannot write " + file.path().string() + ": the picture could not be encoded";
    }
    return file.commit();
}

std::optional<std::string> write_png8(const std::filesystem::path& path, int width, int height,
                                      std::span<const std::uint32_t> palette, const PngRowSource& rows) {
    // The name was given by the user (a snap:, --decode-print) or is a
    // preview's partial name: what stands there is replaced, but only by a
    // whole picture.
    KeptFile file = KeptFile::create(path, {.replace = true, .buffer_bytes = png_buffer_bytes});
    return write_png8(file, width, height, palette, rows);
}

std::optional<std::string> write_png8_numbered(const NumberedName& name, int width, int height,
                                               std::span<const std::uint32_t> palette, const PngRowSource& rows,
                                               std::filesystem::path& written) {
    KeptFile file = KeptFile::create_numbered(name, 1, {.buffer_bytes = png_buffer_bytes});
    auto error = write_png8(file, width, height, palette, rows);
    // Read back from the file because the name is chosen while creating it. It is set on failure
    // too, so the returned error decides whether a picture was written.
    written = file.path();
    return error;
}

std::optional<Png8> read_png8(const std::filesystem::path& path, int max_side) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    // With null handlers libpng uses its own, which print their message and still jump back to the
    // setjmp in read_rows.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::nullopt;
    }
    Png8 picture;
    std::vector<std::uint8_t> row;
    const bool read = read_rows(png, info, file.get(), max_side, picture, row);
    png_destroy_read_struct(&png, &info, nullptr);
    // A damaged file may have filled part of the picture before the jump, so the picture is
    // dropped as a whole.
    if (!read) return std::nullopt;
    return picture;
}

std::optional<std::string> write_page_png(const PagePixels& page, const std::filesystem::path& path) {
    return write_png8(path, screen_width, screen_height, standard_palette, [&](int y, std::span<std::uint8_t> row) {
        // A page is stored row after row without gaps, so row y starts y * screen_width pixels in.
        const auto* from = page.data() + y * screen_width;
        std::copy(from, from + screen_width, row.begin());
    });
}

std::optional<PagePixels> read_page_png(const std::filesystem::path& path) {
    const auto picture = read_png8(path, screen_width);
    // The exact size test makes the copy below fill the page without running past its end. A grey
    // picture is refused because its bytes are brightness values and not colour indices.
    if (!picture || !picture->palette || picture->width != screen_width || picture->height != screen_height)
        return std::nullopt;
    PagePixels page;
    std::copy(picture->pixels.begin(), picture->pixels.end(), page.begin());
    return page;
}

}  // namespace ondulor
