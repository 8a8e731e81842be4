#pragma once
// Stored image blocks: small 16-colour pictures that the raster service places
// on a page with OR or XOR (digit glyphs, title pictures).
//
// Format, all bytes:
//   byte 0, 1   width in pixels, 16-bit little endian (low byte first)
//   byte 2, 3   height in pixels, 16-bit little endian
//   then, for each row from the top, four colour planes of
//   bytes_per_plane = ceil(width / 8) bytes each: plane 0 holds bit 0 (value 1,
//   blue) of every pixel, plane 1 bit 1 (green), plane 2 bit 2 (red), plane 3
//   bit 3 (intensity). Within a byte the most significant bit is the leftmost
//   pixel; unused low bits of a row's last byte are 0.
// So a block of w × h pixels takes 4 + h · 4 · ceil(w / 8) bytes: an 8 × 8
// digit glyph is exactly 36 bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ondulor {

constexpr std::size_t image_block_size(int width, int height) {
    return 4 + static_cast<std::size_t>(height) * 4 * static_cast<std::size_t>((width + 7) / 8);
}

// Width and height read from a block's header; 0 × 0 for a block too short to hold one.
struct ImageSize {
    int width = 0;
    int height = 0;
};
ImageSize image_block_dimensions(std::span<const std::uint8_t> block);

// What keeps the bytes of one record of a data file from being a whole image
// block of 1 … max_width × 1 … max_height pixels, or nothing when they are one.
std::optional<std::string> image_block_fault(std::span<const std::uint8_t> record, int max_width, int max_height);

// The same for a file of `count` records of record_bytes each, every one a
// block (the last may end right after its block); the first fault found,
// naming its record (from 1).
std::optional<std::string> image_records_fault(std::span<const std::uint8_t> file, std::size_t record_bytes,
                                               int count, int max_width, int max_height);

// Colour (0–15) of pixel (x, y) of a block; 0 where the block's bytes run out.
int image_block_pixel(std::span<const std::uint8_t> block, int x, int y);

// Encodes a row-major array of palette indices (width · height values, 0–15)
// as a stored image block. Used by the data-file tools and the tests.
std::vector<std::uint8_t> encode_image_block(int width, int height,
                                             std::span<const std::uint8_t> pixels);

}  // namespace ondulor
