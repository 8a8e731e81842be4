// Arbitrary bytes as a file of stored image blocks: the digit glyphs DIGn
// (ten records of 36 bytes, each at most 8 x 8 pixels) or the title pictures
// fign (three records of 1100 bytes, each within the screen), as
// IMAGE_RECORD_BYTES, IMAGE_COUNT, IMAGE_MAX_WIDTH and IMAGE_MAX_HEIGHT say.
// The check may refuse a file but must never crash; a block it accepts,
// placed on the page, paints only inside its own width and height.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/image_block.h"
#include "platform/raster.h"

namespace {

using namespace ondulor;

Raster raster;

void place_and_check(std::span<const std::uint8_t> block, int x, int y, ImageTransfer transfer) {
    const ImageSize size = image_block_dimensions(block);
    raster.clear_active_page();
    raster.put_image(x, y, block, transfer);
    const PagePixels& page = raster.page(raster.active_page());
    // Rows far enough below the largest block the file may hold to see a
    // stray one, eight pixels at a time.
    const std::size_t rows = static_cast<std::size_t>(std::min(screen_height, y + IMAGE_MAX_HEIGHT + 16));
    for (std::size_t at = 0; at < rows * screen_width; at += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, page.data() + at, sizeof eight);
        if (eight == 0) continue;
        for (std::size_t i = at; i < at + 8; ++i) {
            if (page[i] == 0) continue;
            const int px = static_cast<int>(i % screen_width);
            const int py = static_cast<int>(i / screen_width);
            if (px < x || py < y || px >= x + size.width || py >= y + size.height) {
                std::fprintf(stderr, "a %d x %d block at (%d, %d) painted (%d, %d)\n", size.width, size.height, x, y,
                             px, py);
                std::abort();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const bool whole_file =
        !image_records_fault(file, IMAGE_RECORD_BYTES, IMAGE_COUNT, IMAGE_MAX_WIDTH, IMAGE_MAX_HEIGHT);
    for (int k = 0; k < IMAGE_COUNT; ++k) {
        const std::size_t start = static_cast<std::size_t>(k) * IMAGE_RECORD_BYTES;
        if (start >= size) {
            if (whole_file) std::abort();  // a file without all its records was taken
            break;
        }
        const auto record = file.subspan(start, std::min<std::size_t>(IMAGE_RECORD_BYTES, size - start));
        // Records are also taken one by one (the title shows the whole pictures of a damaged file).
        if (image_block_fault(record, IMAGE_MAX_WIDTH, IMAGE_MAX_HEIGHT)) {
            if (whole_file) std::abort();  // the file was taken with a damaged record
            continue;
        }
        place_and_check(record, 3 + 7 * k, 5, k % 2 == 0 ? ImageTransfer::bitwise_or : ImageTransfer::bitwise_xor);
    }
    return 0;
}
