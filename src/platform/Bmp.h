// Windows BMP decoding for the picture pack.
//
// Accepts 1, 4, 8, 16, 24 and 32 bits a pixel; uncompressed, RLE8, RLE4 and bit-field
// pixels; bottom-up and top-down rows; the core (12-byte), info (40-byte) and the longer
// info headers (52, 56, 108 and 124 bytes). Every length, offset, run and index is checked
// against the input: damaged data is rejected with a message, never read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct BmpImage {
  int Width = 0;
  int Height = 0;
  // Width * Height pixels, 0x00RRGGBB, top row first.
  std::vector<uint32_t> Pixels;

  uint32_t Pixel(int x, int y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
};

// Pictures larger than this on either side, or with more pixels than kBmpMaxPixels, are
// refused: the pack holds nothing larger than the 800 x 600 screen, and the limit keeps a
// damaged size field from asking for gigabytes.
constexpr int kBmpMaxSide = 16384;
constexpr int64_t kBmpMaxPixels = int64_t(1) << 24;

// Reads only the width and the height (as a number of rows, whatever the row order) from the
// headers of a BMP file, so that a caller can refuse a size before anything is allocated.
// False with a message when the headers are damaged, as DecodeBmp reports them.
bool ReadBmpSize(const uint8_t* data, size_t size, int& width, int& height, std::string& error);

// Decodes the complete BMP file in data[0..size). On success fills out and returns true;
// otherwise leaves out empty, puts a short description of the fault into error and
// returns false. Pixels that an RLE stream skips (delta and end-of-line escapes) are black.
bool DecodeBmp(const uint8_t* data, size_t size, BmpImage& out, std::string& error);

}  // namespace platform
