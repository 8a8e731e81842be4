// compare_page: the browser tests' judge of pictures, with the desktop's own
// PNG reading.
//
//   compare_page page PAGE.raw SNAP.png
//       PAGE.raw: 640 × 350 palette indices (window.ondulor.page() of the
//       browser), SNAP.png: a headless snap: of the same script. Equal index
//       for index, or the first pixel that differs and how many do.
//   compare_page screenshot SHOT.png PAGE.raw
//       The page's screenshot download: the picture at 4:3, each page pixel a
//       block of its palette colour (read at the block's centre).
//   compare_page indices SNAP.png OUT.raw
//       Writes the palette indices of a snap, for the tests to look at parts.
//   compare_page print BROWSER.png PREVIEW.png
//       The print preview the page offers as a download (made by the
//       browser's canvas encoder, any colour type) against the desktop's
//       preview of the same job: the same size and ink at the same dots.
//   compare_page gif BROWSER.gif DESKTOP.gif
//       The page's F8 download against the desktop's recording of the same
//       run: both decoded with giflib and composed as a viewer shows them
//       (each frame over the one before, its transparent pixels leaving what
//       was there); the same number of pictures, each equal index for index.
//
// Exit status: 0 equal, 1 different, 2 bad input.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_files.h"
#include "headless/png_file.h"
#include "platform/raster.h"
#include "gif_reader.h"

namespace {

using namespace ondulor;

constexpr int status_equal = 0;
constexpr int status_different = 1;
constexpr int status_bad_input = 2;

int compare_pages(const std::filesystem::path& raw_path, const std::filesystem::path& snap_path) {
    const auto raw = read_whole_file(raw_path);
    const auto snap = read_page_png(snap_path);
    if (!raw || raw->size() != static_cast<std::size_t>(screen_width * screen_height)) {
        std::fprintf(stderr, "%s: not a page of 640 x 350 indices\n", raw_path.c_str());
        return status_bad_input;
    }
    if (!snap) {
        std::fprintf(stderr, "%s: not a page picture\n", snap_path.c_str());
        return status_bad_input;
    }
    long different = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < raw->size(); ++i)
        if ((*raw)[i] != (*snap)[i] && different++ == 0) first = i;
    if (different == 0) return status_equal;
    std::fprintf(stderr, "%ld pixels differ; the first at (%zu, %zu): browser %d, headless %d\n", different,
                 first % screen_width, first / screen_width, (*raw)[first], (*snap)[first]);
    return status_different;
}

int compare_screenshot(const std::filesystem::path& shot_path, const std::filesystem::path& raw_path) {
    const auto raw = read_whole_file(raw_path);
    if (!raw || raw->size() != static_cast<std::size_t>(screen_width * screen_height)) {
        std::fprintf(stderr, "%s: not a page of 640 x 350 indices\n", raw_path.c_str());
        return status_bad_input;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, shot_path.c_str())) {
        std::fprintf(stderr, "%s: not a picture\n", shot_path.c_str());
        return status_bad_input;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return status_bad_input;
    }
    const long width = image.width;
    const long height = image.height;
    if (width * 3 != height * 4) {
        std::fprintf(stderr, "the screenshot is %ld x %ld, not 4:3\n", width, height);
        return status_different;
    }
    long different = 0;
    for (long y = 0; y < screen_height; ++y) {
        for (long x = 0; x < screen_width; ++x) {
            const long sx = (2 * x + 1) * width / (2 * screen_width);
            const long sy = (2 * y + 1) * height / (2 * screen_height);
            const std::uint8_t* p = &rgb[static_cast<std::size_t>((sy * width + sx) * 3)];
            const std::uint32_t got = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
            const std::uint32_t want = standard_palette[(*raw)[static_cast<std::size_t>(y * screen_width + x)] & 15];
            if (got != want && different++ == 0)
                std::fprintf(stderr, "page pixel (%ld, %ld) is #%06x in the screenshot, #%06x on the page\n", x, y,
                             got, want);
        }
    }
    if (different == 0) return status_equal;
    std::fprintf(stderr, "%ld page pixels differ\n", different);
    return status_different;
}

int write_indices(const std::filesystem::path& snap_path, const std::filesystem::path& raw_path) {
    const auto snap = read_page_png(snap_path);
    if (!snap) {
        std::fprintf(stderr, "%s: not a page picture\n", snap_path.c_str());
        return status_bad_input;
    }
    std::FILE* out = std::fopen(raw_path.c_str(), "wb");
    const bool written = out && std::fwrite(snap->data(), 1, snap->size(), out) == snap->size();
    if (out && std::fclose(out) != 0) return status_bad_input;
    return written ? status_equal : status_bad_input;
}

struct Grey {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Any PNG as 8-bit grey levels (libpng's own conversion).
std::optional<Grey> read_grey(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_GRAY;
    Grey grey;
    grey.width = static_cast<int>(image.width);
    grey.height = static_cast<int>(image.height);
    grey.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, grey.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return grey;
}

int compare_prints(const std::filesystem::path& browser_path, const std::filesystem::path& preview_path) {
    const auto browser = read_grey(browser_path);
    const auto preview = read_grey(preview_path);
    if (!browser || !preview) {
        std::fprintf(stderr, "%s: cannot be read as a picture\n", (browser ? preview_path : browser_path).c_str());
        return status_bad_input;
    }
    if (browser->width != preview->width || browser->height != preview->height) {
        std::fprintf(stderr, "sizes differ: browser %d x %d, desktop %d x %d\n", browser->width, browser->height,
                     preview->width, preview->height);
        return status_different;
    }
    long different = 0;
    long ink = 0;
    for (std::size_t i = 0; i < browser->pixels.size(); ++i) {
        const bool browser_ink = browser->pixels[i] < 0x80;
        ink += browser_ink ? 1 : 0;
        if (browser_ink != (preview->pixels[i] < 0x80)) ++different;
    }
    if (different == 0 && ink > 0) return status_equal;
    std::fprintf(stderr, "%ld of %zu dots differ (%ld dots of ink in the browser's)\n", different,
                 browser->pixels.size(), ink);
    return status_different;
}

}  // namespace

int compare_gifs(const std::filesystem::path& browser_path, const std::filesystem::path& desktop_path) {
    std::string why;
    const auto browser = testing::read_gif(browser_path, why);
    if (!browser) {
        std::fprintf(stderr, "%s: %s\n", browser_path.c_str(), why.c_str());
        return status_bad_input;
    }
    const auto desktop = testing::read_gif(desktop_path, why);
    if (!desktop) {
        std::fprintf(stderr, "%s: %s\n", desktop_path.c_str(), why.c_str());
        return status_bad_input;
    }
    for (std::size_t c = 0; c < standard_palette.size(); ++c) {
        if (browser->palette.size() > c && browser->palette[c] == desktop->palette[c]) continue;
        std::fprintf(stderr, "colour %zu differs\n", c);
        return status_different;
    }
    const std::size_t n = std::min(browser->pictures.size(), desktop->pictures.size());
    for (std::size_t k = 0; k < n; ++k) {
        const auto& a = browser->pictures[k].pixels;
        const auto& b = desktop->pictures[k].pixels;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] == b[i]) continue;
            std::fprintf(stderr, "picture %zu differs first at (%zu, %zu): browser %d, desktop %d\n", k,
                         i % testing::recording_width, i / testing::recording_width, a[i], b[i]);
            return status_different;
        }
    }
    if (browser->pictures.size() != desktop->pictures.size()) {
        std::fprintf(stderr, "the browser's GIF has %zu pictures, the desktop's %zu (the first %zu equal)\n",
                     browser->pictures.size(), desktop->pictures.size(), n);
        return status_different;
    }
    std::printf("%zu pictures equal\n", n);
    return status_equal;
}

int main(int argc, char** argv) {
    const std::string_view mode = argc == 4 ? argv[1] : "";
    if (mode == "page") return compare_pages(argv[2], argv[3]);
    if (mode == "indices") return write_indices(argv[2], argv[3]);
    if (mode == "screenshot") return compare_screenshot(argv[2], argv[3]);
    if (mode == "print") return compare_prints(argv[2], argv[3]);
    if (mode == "gif") return compare_gifs(argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: compare_page page PAGE.raw SNAP.png | indices SNAP.png OUT.raw | print BROWSER.png PREVIEW.png |"
                 " screenshot SHOT.png PAGE.raw | gif BROWSER.gif DESKTOP.gif\n");
    return status_bad_input;
}
