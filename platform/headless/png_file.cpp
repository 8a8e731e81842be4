/*
 * Converts between a page of palette indices in memory and an 8-bit palette PNG of the same size.
 * Both directions build the two libpng structs first and then set the setjmp point that libpng
 * errors return to. Failures after that destroy the structs by hand, while the File owner closes
 * the stream. Pixel values pass through unchanged as indices, and the reader ignores the colours
 * stored in the file.
 */
#include "platform/headless/png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace ondulor {

namespace {
// unique_ptr calls this only for a non-null pointer, so a failed fopen needs no special case. The
// result of fclose is dropped here.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;
}  // namespace

std::optional<std::string> write_page_png(const PagePixels& page, const std::filesystem::path& path) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return "cannot create " + path.string();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // info stays null when png is null, so the one test below covers both allocations.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return "out of memory writing " + path.string();
    }
    // With no error handler given, libpng jumps here on an error. The structs must exist already,
    // and no object with a destructor may be created between this point and the last libpng call,
    // because the jump would skip its cleanup.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return "cannot write " + path.string();
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, screen_width, screen_height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
        // Each entry is 0xRRGGBB: 0x123456 would give red 0x12, green 0x34 and blue 0x56.
        const std::uint32_t rgb = standard_palette[static_cast<std::size_t>(i)];
        palette[i] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>((rgb >> 8) & 0xFF),
                      static_cast<png_byte>(rgb & 0xFF)};
    }
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    for (int y = 0; y < screen_height; ++y) {
        png_write_row(png, const_cast<png_bytep>(page.data() + y * screen_width));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only now, so a full disk can show up here, after libpng
    // has reported no error.
    if (std::fflush(file.get()) != 0) return "cannot write " + path.string();
    return std::nullopt;
}

std::optional<PagePixels> read_page_png(const std::filesystem::path& path) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::nullopt;
    }
    // Made before setjmp, so that an error jump cannot bypass its construction and the early
    // returns free it.
    auto page = std::make_unique<PagePixels>();
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    // Checked before a row is read: png_read_row fills a row of the file's own width, and a wider
    // picture would run past the page.
    const bool fits = png_get_image_width(png, info) == screen_width &&
                      png_get_image_height(png, info) == screen_height &&
                      png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    if (!fits) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    // Indices packed at 1, 2 or 4 bits are spread to one byte per pixel, as the page stores them.
    // It must be requested before png_read_update_info, which makes the transformation take
    // effect.
    png_set_packing(png);
    png_read_update_info(png, info);
    for (int y = 0; y < screen_height; ++y) png_read_row(png, page->data() + y * screen_width, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return *page;
}

}  // namespace ondulor
