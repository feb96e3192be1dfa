// A PNG writer for the desktop icons: 8-bit RGBA, no interlace, filter 0 on every row, and
// the zlib stream made of stored (uncompressed) deflate blocks, so that no compression
// library is needed and the bytes depend on nothing but the pixels. CRC-32 guards every
// chunk and Adler-32 the zlib stream, as PNG readers check them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace png {

// rgba: width x height pixels, top row first, 4 bytes each (red, green, blue, alpha,
// alpha not premultiplied). Width and height at least 1.
std::vector<uint8_t> EncodeRgba(int width, int height, const std::vector<uint8_t>& rgba);

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t Adler32(const uint8_t* data, size_t size);

}  // namespace png
