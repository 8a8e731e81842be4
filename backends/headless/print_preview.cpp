/*
 * Turns the bytes of a print job into a grey picture and reads such a picture back into dots. A
 * job file is read whole, decoded into a page, and handed to the PNG writer row by row through a
 * callback. Failures come back as sentences, and an empty optional means success.
 */
#include "headless/print_preview.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/data_files.h"
#include "headless/png_file.h"

namespace ondulor {

namespace {
constexpr std::uint8_t paper = 0xFF;
constexpr std::uint8_t ink = 0x00;
// A whole job is far below this; anything larger is not a print job of ours.
constexpr std::size_t job_file_limit = 64u << 20;
}  // namespace

std::optional<std::string> write_printed_page_png(const PrintedPage& page, const std::filesystem::path& path) {
    // A PNG cannot have a side of zero, so such a page becomes 1 × 1; blank also keeps page.dot
    // from being asked.
    const bool blank = page.width <= 0 || page.height <= 0;
    return write_png8(path, blank ? 1 : page.width, blank ? 1 : page.height, {},
                      [&](int y, std::span<std::uint8_t> row) {
                          for (std::size_t x = 0; x < row.size(); ++x)
                              row[x] = !blank && page.dot(static_cast<int>(x), y) ? ink : paper;
                      });
}

std::optional<PrintedPage> read_printed_page_png(const std::filesystem::path& path) {
    const auto picture = read_png8(path, printed_page_limit);
    if (!picture || picture->palette) return std::nullopt;
    PrintedPage page;
    page.width = picture->width;
    page.height = picture->height;
    page.ink.assign(picture->pixels.size(), 0);
    // The split is in the middle: 0x7F becomes ink, 0x80 paper.
    for (std::size_t i = 0; i < picture->pixels.size(); ++i) page.ink[i] = picture->pixels[i] < 0x80 ? 1 : 0;
    return page;
}

std::optional<std::string> decode_print_file(const std::filesystem::path& job_file,
                                             const std::filesystem::path& png_file) {
    // Cleared so that an older error is not blamed: if it is still 0 after a failed read, the
    // message says the file is too large.
    errno = 0;
    const auto bytes = read_whole_file(job_file, job_file_limit);
    if (!bytes) {
        const int error = errno;
        return "cannot read the print job " + job_file.string() +
               (error != 0 ? ": " + std::string(std::strerror(error)) : std::string(" (too large for a print job)"));
    }
    return write_printed_page_png(decode_print_job(*bytes), png_file);
}

std::optional<std::string> PngJobPreview::write_preview(const std::filesystem::path& job_file,
                                                        const std::filesystem::path& preview_file) {
    return decode_print_file(job_file, preview_file);
}

}  // namespace ondulor
