/*
 * Reads, checks and builds planar picture blocks held in byte arrays. The readers take width and
 * height from the block's own header through image_block_dimensions. The fault functions compare
 * that size with the caller's limits and with the bytes present, and return a text when something
 * is wrong. encode_image_block and image_block_pixel use the same addressing of row, plane, byte
 * and bit, so a change of layout has to be made in both and in image_block_size.
 */
#include "platform/image_block.h"

#include <algorithm>
#include <string>

namespace ondulor {

ImageSize image_block_dimensions(std::span<const std::uint8_t> block) {
    if (block.size() < 4) return {};
    // Low byte first: 0x40, 0x01 gives 64 + 256 = 320.
    return {block[0] | (block[1] << 8), block[2] | (block[3] << 8)};
}

// The limits are tested before the length, so the size calculation sees only positive values
// within them. Bytes after the block are no fault, which allows padded records.
std::optional<std::string> image_block_fault(std::span<const std::uint8_t> record, int max_width, int max_height) {
    if (record.size() < 4) return "it ends before its size";
    const ImageSize size = image_block_dimensions(record);
    if (size.width < 1 || size.width > max_width || size.height < 1 || size.height > max_height)
        return std::to_string(size.width) + " x " + std::to_string(size.height) + " pixels, not within 1 ... " +
               std::to_string(max_width) + " x 1 ... " + std::to_string(max_height);
    if (image_block_size(size.width, size.height) > record.size())
        return std::to_string(size.width) + " x " + std::to_string(size.height) + " pixels cut short";
    return std::nullopt;
}

std::optional<std::string> image_records_fault(std::span<const std::uint8_t> file, std::size_t record_bytes,
                                               int count, int max_width, int max_height) {
    // Stops at the first faulty record; a count of 0 or less finds none.
    for (int k = 0; k < count; ++k) {
        // The last record may be cut short after its block.
        const std::size_t start = std::min(file.size(), static_cast<std::size_t>(k) * record_bytes);
        // With start held to the file's size, a record wholly past the end becomes an empty span,
        // reported as ending before its size, and subspan stays in range.
        const std::size_t length = std::min(file.size() - start, record_bytes);
        if (auto fault = image_block_fault(file.subspan(start, length), max_width, max_height))
            return "picture " + std::to_string(k + 1) + ": " + *fault;
    }
    return std::nullopt;
}

int image_block_pixel(std::span<const std::uint8_t> block, int x, int y) {
    const ImageSize size = image_block_dimensions(block);
    if (x < 0 || y < 0 || x >= size.width || y >= size.height) return 0;
    const std::size_t plane_bytes = static_cast<std::size_t>((size.width + 7) / 8);
    // A picture 10 pixels wide has 2 bytes per plane and 8 per row, so pixel (9, 1) has its row at
    // byte 12, byte 1 within each plane, and bit 6.
    const std::size_t row_start = 4 + static_cast<std::size_t>(y) * 4 * plane_bytes;
    const std::size_t byte_in_plane = static_cast<std::size_t>(x / 8);
    const int bit = 7 - x % 8;
    int colour = 0;
    for (int plane = 0; plane < 4; ++plane) {
        const std::size_t at = row_start + static_cast<std::size_t>(plane) * plane_bytes + byte_in_plane;
        if (at >= block.size()) return colour;
        // Plane p contributes the value 1 << p: bits set in planes 0 and 2 give colour 5.
        if ((block[at] >> bit) & 1) colour |= 1 << plane;
    }
    return colour;
}

std::vector<std::uint8_t> encode_image_block(int width, int height,
                                             std::span<const std::uint8_t> pixels) {
    // A negative size is an empty block: it would wrap the size computed
    // below and leave no room for the header.
    width = std::max(width, 0);
    // From here on the block has at least its 4 header bytes, so the writes below stay inside it.
    height = std::max(height, 0);
    std::vector<std::uint8_t> block(image_block_size(width, height), 0);
    block[0] = static_cast<std::uint8_t>(width & 0xFF);
    block[1] = static_cast<std::uint8_t>((width >> 8) & 0xFF);
    block[2] = static_cast<std::uint8_t>(height & 0xFF);
    block[3] = static_cast<std::uint8_t>((height >> 8) & 0xFF);
    const std::size_t plane_bytes = static_cast<std::size_t>((width + 7) / 8);
    for (int y = 0; y < height; ++y) {
        const std::size_t row_start = 4 + static_cast<std::size_t>(y) * 4 * plane_bytes;
        for (int x = 0; x < width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x);
            // Only the low four bits count, so 0x13 is stored as 3; pixels missing from a short
            // array become 0.
            const int colour = at < pixels.size() ? (pixels[at] & 0x0F) : 0;
            for (int plane = 0; plane < 4; ++plane) {
                // The block starts zeroed, so only set bits are written, and the spare bits at the
                // end of a row stay 0. For x = 9 the mask is 0x80 >> 1 = 0x40 in the plane's
                // second byte.
                if ((colour >> plane) & 1) {
                    block[row_start + static_cast<std::size_t>(plane) * plane_bytes +
                          static_cast<std::size_t>(x / 8)] |=
                        static_cast<std::uint8_t>(0x80 >> (x % 8));
                }
            }
        }
    }
    return block;
}

}  // namespace ondulor
