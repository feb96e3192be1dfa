#include "platform/Bmp.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "platform/LittleEndian.h"

namespace platform {

namespace {

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

// One colour channel of a bit-field pixel, scaled to 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint64_t max = 0;  // largest value of the field; 0 when the mask is empty

  bool Set(uint32_t m) {
    mask = m;
    if (m == 0) return true;
    shift = std::countr_zero(m);
    const uint32_t field = m >> shift;
    if ((field & (field + 1)) != 0) return false;  // holes in the mask
    max = field;
    return true;
  }
  uint32_t Get(uint32_t pixel) const {
    if (max == 0) return 0;
    const uint64_t v = (pixel & mask) >> shift;
    return uint32_t((v * 255 + max / 2) / max);
  }
};

std::string Fmt(const char* what, uint64_t a) { return std::string(what) + std::to_string(a); }

// Writes RLE-compressed rows (bottom-up) into out. Pixels not covered stay black.
bool DecodeRle(const uint8_t* p, size_t n, bool four, const std::array<uint32_t, 256>& palette,
               BmpImage& out, std::string& error) {
  const int64_t w = out.Width, h = out.Height;
  int64_t x = 0, y = 0;  // y counts rows from the bottom
  size_t pos = 0;
  auto put = [&](int64_t px, uint32_t index) {
    out.Pixels[size_t(h - 1 - y) * size_t(w) + size_t(px)] = palette[index & 0xFF];
  };
  while (true) {
    if (n - pos < 2) {
      error = "RLE data ends without an end-of-picture mark";
      return false;
    }
    const uint32_t a = p[pos], b = p[pos + 1];
    pos += 2;
    if (a > 0) {  // a pixels of value b (RLE4: the two nibbles of b alternate)
      if (y >= h || x + a > w) {
        error = "RLE run lies outside the picture";
        return false;
      }
      for (uint32_t i = 0; i < a; ++i) put(x + i, four ? ((i & 1) ? (b & 0x0F) : (b >> 4)) : b);
      x += a;
    } else if (b == 0) {  // end of line
      if (y >= h) {
        error = "RLE data goes past the last row";
        return false;
      }
      x = 0;
      ++y;
    } else if (b == 1) {  // end of picture
      return true;
    } else if (b == 2) {  // move right and up
      if (n - pos < 2) {
        error = "RLE data is cut short";
        return false;
      }
      x += p[pos];
      y += p[pos + 1];
      pos += 2;
      if (x > w || y > h) {
        error = "RLE delta moves outside the picture";
        return false;
      }
    } else {  // b literal pixels, padded to a 16-bit boundary
      const size_t bytes = four ? (b + 1) / 2 : b;
      const size_t padded = (bytes + 1) & ~size_t(1);
      if (n - pos < padded) {
        error = "RLE data is cut short";
        return false;
      }
      if (y >= h || x + b > w) {
        error = "RLE literal run lies outside the picture";
        return false;
      }
      for (uint32_t i = 0; i < b; ++i) {
        const uint8_t v = four ? p[pos + i / 2] : p[pos + i];
        put(x + i, four ? ((i & 1) ? (v & 0x0F) : (v >> 4)) : v);
      }
      x += b;
      pos += padded;
    }
  }
}

// The signature and the info header's size, checked against the data.
bool CheckHeaders(const uint8_t* data, size_t size, uint32_t& hdrSize, std::string& error) {
  if (!data || size < 18) {
    error = "file is too short for the BMP headers";
    return false;
  }
  if (data[0] != 'B' || data[1] != 'M') {
    error = "not a BMP file (no BM signature)";
    return false;
  }
  hdrSize = le::Read32(data + 14);
  if (hdrSize != 12 && hdrSize != 40 && hdrSize != 52 && hdrSize != 56 && hdrSize != 108 &&
      hdrSize != 124) {
    error = Fmt("unsupported info header size ", hdrSize);
    return false;
  }
  if (14 + uint64_t(hdrSize) > size) {
    error = "info header is cut short";
    return false;
  }
  return true;
}

// Width and height as the info header gives them (height negative for top-down rows).
void HeaderSize(const uint8_t* data, uint32_t hdrSize, int64_t& width, int64_t& height) {
  const uint8_t* ih = data + 14;
  if (hdrSize == 12) {
    width = le::Read16(ih + 4);
    height = le::Read16(ih + 6);
  } else {
    width = int32_t(le::Read32(ih + 4));
    height = int32_t(le::Read32(ih + 8));
  }
}

}  // namespace

bool ReadBmpSize(const uint8_t* data, size_t size, int& width, int& height, std::string& error) {
  width = height = 0;
  error.clear();
  uint32_t hdrSize = 0;
  if (!CheckHeaders(data, size, hdrSize, error)) return false;
  int64_t w, h;
  HeaderSize(data, hdrSize, w, h);
  if (h < 0) h = -h;
  if (w <= 0 || h == 0) {
    error =
        "picture has no pixels (width " + std::to_string(w) + ", height " + std::to_string(h) + ")";
    return false;
  }
  width = int(std::min<int64_t>(w, INT32_MAX));
  height = int(std::min<int64_t>(h, INT32_MAX));
  return true;
}

bool DecodeBmp(const uint8_t* data, size_t size, BmpImage& out, std::string& error) {
  out = BmpImage{};
  error.clear();
  uint32_t hdrSize = 0;
  if (!CheckHeaders(data, size, hdrSize, error)) return false;
  const uint64_t offBits = le::Read32(data + 10);
  const uint8_t* ih = data + 14;
  int64_t width, height;
  uint32_t bpp, compression = kRgb, colorsUsed = 0;
  size_t paletteEntry = 4;
  HeaderSize(data, hdrSize, width, height);
  if (hdrSize == 12) {
    bpp = le::Read16(ih + 10);
    paletteEntry = 3;
  } else {
    bpp = le::Read16(ih + 14);
    compression = le::Read32(ih + 16);
    colorsUsed = le::Read32(ih + 32);
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height == 0) {
    error = "picture has no pixels (width " + std::to_string(width) + ", height " +
            std::to_string(height) + ")";
    return false;
  }
  if (width > kBmpMaxSide || height > kBmpMaxSide || width * height > kBmpMaxPixels) {
    error = "picture is too large (" + std::to_string(width) + " x " + std::to_string(height) + ")";
    return false;
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
    error = Fmt("unsupported bit depth ", bpp);
    return false;
  }
  const bool rle = compression == kRle8 || compression == kRle4;
  const bool fields = compression == kBitFields || compression == kAlphaBitFields;
  if (compression == kRle8 && bpp != 8) {
    error = "RLE8 needs 8 bits a pixel";
    return false;
  }
  if (compression == kRle4 && bpp != 4) {
    error = "RLE4 needs 4 bits a pixel";
    return false;
  }
  if (fields && bpp != 16 && bpp != 32) {
    error = "bit fields need 16 or 32 bits a pixel";
    return false;
  }
  if (!rle && !fields && compression != kRgb) {
    error = Fmt("unsupported compression ", compression);
    return false;
  }
  if (rle && topDown) {
    error = "RLE pictures cannot be stored top-down";
    return false;
  }

  // Bit-field masks live in the longer headers, or just after a 40-byte header.
  uint64_t tableStart = 14 + uint64_t(hdrSize);
  Channel red, green, blue;
  if (fields) {
    const uint8_t* masks = ih + 40;
    if (hdrSize == 40) {
      tableStart += compression == kAlphaBitFields ? 16 : 12;
      if (tableStart > size) {
        error = "bit-field masks are cut short";
        return false;
      }
    }
    if (!red.Set(le::Read32(masks)) || !green.Set(le::Read32(masks + 4)) ||
        !blue.Set(le::Read32(masks + 8))) {
      error = "bit-field mask is not one run of bits";
      return false;
    }
  } else if (bpp == 16) {
    red.Set(0x7C00);
    green.Set(0x03E0);
    blue.Set(0x001F);
  }

  // Colour table. Indices past its end give black.
  std::array<uint32_t, 256> palette{};
  uint64_t tableEnd = tableStart;
  if (bpp <= 8) {
    const uint32_t full = 1u << bpp;
    const uint32_t count = (colorsUsed == 0 || colorsUsed > full) ? full : colorsUsed;
    tableEnd = tableStart + uint64_t(count) * paletteEntry;
    if (tableEnd > size) {
      error = "colour table is cut short";
      return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* e = data + tableStart + size_t(i) * paletteEntry;
      palette[i] = Rgb(e[2], e[1], e[0]);
    }
  }
  if (offBits < tableEnd) {
    error = Fmt("pixel data offset lies inside the headers: ", offBits);
    return false;
  }
  if (offBits > size) {
    error = Fmt("pixel data offset lies past the end of the file: ", offBits);
    return false;
  }

  const uint64_t stride = ((uint64_t(width) * bpp + 31) / 32) * 4;
  if (!rle && offBits + stride * uint64_t(height) > size) {
    error = "pixel data is cut short";
    return false;
  }

  out.Width = int(width);
  out.Height = int(height);
  out.Pixels.assign(size_t(width) * size_t(height), 0u);

  if (rle) {
    if (!DecodeRle(data + offBits, size - size_t(offBits), compression == kRle4, palette, out,
                   error)) {
      out = BmpImage{};
      return false;
    }
    return true;
  }

  for (int64_t r = 0; r < height; ++r) {
    const uint8_t* s = data + offBits + size_t(r) * size_t(stride);
    uint32_t* d = out.Pixels.data() + size_t(topDown ? r : height - 1 - r) * size_t(width);
    switch (bpp) {
      case 1:
        for (int64_t x = 0; x < width; ++x) d[x] = palette[(s[x >> 3] >> (7 - (x & 7))) & 1];
        break;
      case 4:
        for (int64_t x = 0; x < width; ++x)
          d[x] = palette[(x & 1) ? (s[x >> 1] & 0x0F) : (s[x >> 1] >> 4)];
        break;
      case 8:
        for (int64_t x = 0; x < width; ++x) d[x] = palette[s[x]];
        break;
      case 16:
        for (int64_t x = 0; x < width; ++x) {
          const uint32_t v = le::Read16(s + 2 * x);
          d[x] = Rgb(red.Get(v), green.Get(v), blue.Get(v));
        }
        break;
      case 24:
        for (int64_t x = 0; x < width; ++x) d[x] = Rgb(s[3 * x + 2], s[3 * x + 1], s[3 * x]);
        break;
      case 32:
        if (fields) {
          for (int64_t x = 0; x < width; ++x) {
            const uint32_t v = le::Read32(s + 4 * x);
            d[x] = Rgb(red.Get(v), green.Get(v), blue.Get(v));
          }
        } else {
          for (int64_t x = 0; x < width; ++x) d[x] = Rgb(s[4 * x + 2], s[4 * x + 1], s[4 * x]);
        }
        break;
    }
  }
  return true;
}

}  // namespace platform
