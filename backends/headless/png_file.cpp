#include "headless/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace ondulor {

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng reports errors by a long jump back to the setjmp; these functions
// hold no object of their own across it, the buffers belong to the callers.
bool write_rows(png_structp png, png_infop info, std::FILE* file, int width, int height,
                std::span<const std::uint32_t> palette, const PngRowSource& rows, std::vector<std::uint8_t>& row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 palette.empty() ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    if (!palette.empty()) {
        const std::size_t count = std::min<std::size_t>(palette.size(), 256);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t rgb = palette[i];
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
    if ((type != PNG_COLOR_TYPE_GRAY && type != PNG_COLOR_TYPE_PALETTE) || png_get_bit_depth(png, info) > 8)
        return false;
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width > static_cast<png_uint_32>(max_side) || height > static_cast<png_uint_32>(max_side)) return false;
    if (type == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
    png_set_packing(png);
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
// libpng's own error report would go to standard error; the writer says
// what went wrong itself, with the system's reason when there is one.
struct WriteErrors {
    int error = 0;  // errno when libpng gave up
};
[[noreturn]] void on_png_error(png_structp png, png_const_charp /*message*/) {
    auto* errors = static_cast<WriteErrors*>(png_get_error_ptr(png));
    if (errors) errors->error = errno;
    png_longjmp(png, 1);
}
void on_png_warning(png_structp, png_const_charp) {}

std::string reason(int error) {
    return error != 0 ? ": " + std::string(std::strerror(error)) : std::string();
}
}  // namespace

std::optional<std::string> write_png8(const std::filesystem::path& path, int width, int height,
                                      std::span<const std::uint32_t> palette, const PngRowSource& rows) {
    // A file this call makes is removed again when it cannot be written whole,
    // so that no empty or cut-off picture is left behind.
    std::error_code ec;
    const bool existed = std::filesystem::exists(path, ec);
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return "cannot create " + path.string() + reason(errno);
    const auto fail = [&](const std::string& what, int error) -> std::optional<std::string> {
        if (!existed && std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
        return what + " " + path.string() + reason(error);
    };
    WriteErrors errors;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, on_png_error, on_png_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return fail("out of memory writing", 0);
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
    const bool written = write_rows(png, info, file, width, height, palette, rows, row);
    png_destroy_write_struct(&png, &info);
    int error = errors.error;
    bool sound = written;
    errno = 0;
    if (sound && std::fflush(file) != 0) {
        sound = false;
        error = errno;
    }
    errno = 0;
    if (std::fclose(file) != 0 && sound) {
        sound = false;
        error = errno;
    }
    if (!sound) return fail("cannot write", error);
    return std::nullopt;
}

std::optional<Png8> read_png8(const std::filesystem::path& path, int max_side) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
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
    if (!read) return std::nullopt;
    return picture;
}

std::optional<std::string> write_page_png(const PagePixels& page, const std::filesystem::path& path) {
    return write_png8(path, screen_width, screen_height, standard_palette, [&](int y, std::span<std::uint8_t> row) {
        const auto* from = page.data() + y * screen_width;
        std::copy(from, from + screen_width, row.begin());
    });
}

std::optional<PagePixels> read_page_png(const std::filesystem::path& path) {
    const auto picture = read_png8(path, screen_width);
    if (!picture || !picture->palette || picture->width != screen_width || picture->height != screen_height)
        return std::nullopt;
    PagePixels page;
    std::copy(picture->pixels.begin(), picture->pixels.end(), page.begin());
    return page;
}

}  // namespace ondulor
