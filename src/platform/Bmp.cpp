/*
 * Decodes BMP files held in memory into 0x00RRGGBB pixels, top row first. CheckHeaders and
 * HeaderSize serve both ReadBmpSize, which stops at the size, and DecodeBmp. DecodeBmp runs
 * ReadHeader, then ReadPalette, which needs the depth and table start that ReadHeader put in
 * BmpHeader. It then runs DecodeRows for uncompressed pixels or DecodeRle for compressed ones.
 * Each step puts its fault into error and returns false, and DecodeBmp stops at the first one.
 */
#include "platform/Bmp.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "platform/LittleEndian.h"

namespace platform {

namespace {

// Values of the info header's compression field.
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

// One colour channel of a bit-field pixel, scaled to 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint64_t max = 0;  // largest value of the field; 0 when the mask is empty

  // Only a mask whose set bits form one unbroken run is accepted. 0x03E0 shifts by 5 to 0x1F, and
  // 0x1F & 0x20 is 0, so it passes. 0x0500 shifts to 0x5, and 0x5 & 0x6 is 4, so it is refused. An
  // empty mask passes, and max stays 0.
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
    // Scales to 0..255, rounding to nearest: in a 5-bit field (max 31), 16 gives (4080 + 15) / 31
    // = 132, and 31 gives 255.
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
  // y counts rows from the bottom, so y = 0 writes out's last row. The checks before each write
  // keep px < w and y < h.
  auto put = [&](int64_t px, uint32_t index) {
    out.Pixels[size_t(h - 1 - y) * size_t(w) + size_t(px)] = palette[index & 0xFF];
  };
  while (true) {
    // Every escape is two bytes, so running out of input before an end-of-picture mark is a fault.
    // pos never passes n, so n - pos cannot wrap.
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
      // In RLE4 the high nibble comes first: a = 3 with b = 0x12 gives indices 1, 2, 1.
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
      // A delta may stop at x == w or y == h, so that an end-of-picture mark can still follow. Any
      // pixel written from there fails the run checks.
      if (x > w || y > h) {
        error = "RLE delta moves outside the picture";
        return false;
      }
    } else {  // b literal pixels, padded to a 16-bit boundary
      // Literal bytes are padded to an even count. RLE8 with b = 5 reads 5 bytes and skips 6; RLE4
      // with b = 3 packs into 2 bytes, which is already even.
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
  // 18 bytes hold the 14-byte file header plus the info header's 4-byte size field.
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
  // The 12-byte core header stores unsigned 16-bit sides. The longer headers store signed 32-bit
  // ones, so a negative (top-down) height comes through as negative.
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
  // The int64 keeps the negation representable: a height of -2147483648 becomes 2147483648, which
  // the clamp lowers to 2147483647. No size limit or depth check is applied here.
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

namespace {

// What the headers say about the pixels, checked against each other and the limits.
struct BmpHeader {
  int64_t Width = 0, Height = 0;  // Height as a number of rows
  bool TopDown = false;
  uint32_t Bpp = 0, Compression = kRgb, ColorsUsed = 0;
  size_t PaletteEntry = 4;   // bytes of one colour-table entry
  uint64_t TableStart = 0;   // where the colour table begins
  uint64_t OffBits = 0;      // where the pixels begin
  Channel Red, Green, Blue;  // the channels of 16- and 32-bit pixels
  bool Rle() const { return Compression == kRle8 || Compression == kRle4; }
  bool Fields() const { return Compression == kBitFields || Compression == kAlphaBitFields; }
};

// The file and info headers, the format they name and its bit-field masks.
bool ReadHeader(const uint8_t* data, size_t size, BmpHeader& h, std::string& error) {
  uint32_t hdrSize = 0;
  if (!CheckHeaders(data, size, hdrSize, error)) return false;
  h.OffBits = le::Read32(data + 10);
  const uint8_t* ih = data + 14;
  HeaderSize(data, hdrSize, h.Width, h.Height);
  // Core headers carry no compression, colour count or masks, so Compression stays kRgb, and their
  // colour-table entries are 3 bytes.
  if (hdrSize == 12) {
    h.Bpp = le::Read16(ih + 10);
    h.PaletteEntry = 3;
  } else {
    h.Bpp = le::Read16(ih + 14);
    h.Compression = le::Read32(ih + 16);
    h.ColorsUsed = le::Read32(ih + 32);
  }
  h.TopDown = h.Height < 0;
  if (h.TopDown) h.Height = -h.Height;
  if (h.Width <= 0 || h.Height == 0) {
    error = "picture has no pixels (width " + std::to_string(h.Width) + ", height " +
            std::to_string(h.Height) + ")";
    return false;
  }
  // A 5000 x 5000 picture passes both side checks, but its 25,000,000 pixels exceed the 16,777,216
  // allowed.
  if (h.Width > kBmpMaxSide || h.Height > kBmpMaxSide || h.Width * h.Height > kBmpMaxPixels) {
    error =
        "picture is too large (" + std::to_string(h.Width) + " x " + std::to_string(h.Height) + ")";
    return false;
  }
  const uint32_t bpp = h.Bpp, compression = h.Compression;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
    error = Fmt("unsupported bit depth ", bpp);
    return false;
  }
  if (compression == kRle8 && bpp != 8) {
    error = "RLE8 needs 8 bits a pixel";
    return false;
  }
  if (compression == kRle4 && bpp != 4) {
    error = "RLE4 needs 4 bits a pixel";
    return false;
  }
  if (h.Fields() && bpp != 16 && bpp != 32) {
    error = "bit fields need 16 or 32 bits a pixel";
    return false;
  }
  if (!h.Rle() && !h.Fields() && compression != kRgb) {
    error = Fmt("unsupported compression ", compression);
    return false;
  }
  // DecodeRle writes rows bottom-up, so a top-down RLE picture is refused.
  if (h.Rle() && h.TopDown) {
    error = "RLE pictures cannot be stored top-down";
    return false;
  }

  // Bit-field masks live in the longer headers, or just after a 40-byte header.
  h.TableStart = 14 + uint64_t(hdrSize);
  if (h.Fields()) {
    const uint8_t* masks = ih + 40;
    if (hdrSize == 40) {
      // With a 40-byte header the masks follow it: three masks, or four with alpha. The colour
      // table therefore starts 12 or 16 bytes later. The longer headers hold the masks at offset
      // 40, within the length CheckHeaders verified.
      h.TableStart += compression == kAlphaBitFields ? 16 : 12;
      if (h.TableStart > size) {
        error = "bit-field masks are cut short";
        return false;
      }
    }
    if (!h.Red.Set(le::Read32(masks)) || !h.Green.Set(le::Read32(masks + 4)) ||
        !h.Blue.Set(le::Read32(masks + 8))) {
      error = "bit-field mask is not one run of bits";
      return false;
    }
  } else if (bpp == 16) {
    h.Red.Set(0x7C00);
    h.Green.Set(0x03E0);
    h.Blue.Set(0x001F);
  }
  return true;
}

// The colour table (indices past its end give black), and the pixels' offset checked
// against its end and the file's.
bool ReadPalette(const uint8_t* data, size_t size, const BmpHeader& h,
                 std::array<uint32_t, 256>& palette, std::string& error) {
  palette.fill(0);
  uint64_t tableEnd = h.TableStart;
  if (h.Bpp <= 8) {
    // An 8-bit picture with ColorsUsed 16 reads 16 entries, and indices 16..255 stay black.
    // ColorsUsed 0, or more than 256, reads all 256. Entries are stored blue, green, red.
    const uint32_t full = 1u << h.Bpp;
    const uint32_t count = (h.ColorsUsed == 0 || h.ColorsUsed > full) ? full : h.ColorsUsed;
    tableEnd = h.TableStart + uint64_t(count) * h.PaletteEntry;
    if (tableEnd > size) {
      error = "colour table is cut short";
      return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* e = data + h.TableStart + size_t(i) * h.PaletteEntry;
      palette[i] = Rgb(e[2], e[1], e[0]);
    }
  }
  // Depths above 8 have no table, so tableEnd is the end of the headers and any masks.
  if (h.OffBits < tableEnd) {
    error = Fmt("pixel data offset lies inside the headers: ", h.OffBits);
    return false;
  }
  if (h.OffBits > size) {
    error = Fmt("pixel data offset lies past the end of the file: ", h.OffBits);
    return false;
  }
  return true;
}

// The uncompressed rows, stride bytes each from pixels, into out (already sized).
void DecodeRows(const uint8_t* pixels, uint64_t stride, const BmpHeader& h,
                const std::array<uint32_t, 256>& palette, BmpImage& out) {
  const int64_t width = h.Width;
  for (int64_t r = 0; r < h.Height; ++r) {
    const uint8_t* s = pixels + size_t(r) * size_t(stride);
    // Bottom-up files store the last row first, so file row r fills out row Height - 1 - r.
    uint32_t* d = out.Pixels.data() + size_t(h.TopDown ? r : h.Height - 1 - r) * size_t(width);
    switch (h.Bpp) {
      case 1:
        // Bits are read most significant first: x = 10 reads byte 1, bit 7 - 2 = 5.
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
          d[x] = Rgb(h.Red.Get(v), h.Green.Get(v), h.Blue.Get(v));
        }
        break;
      case 24:
        for (int64_t x = 0; x < width; ++x) d[x] = Rgb(s[3 * x + 2], s[3 * x + 1], s[3 * x]);
        break;
      case 32:
        if (h.Fields()) {
          for (int64_t x = 0; x < width; ++x) {
            const uint32_t v = le::Read32(s + 4 * x);
            d[x] = Rgb(h.Red.Get(v), h.Green.Get(v), h.Blue.Get(v));
          }
        } else {
          for (int64_t x = 0; x < width; ++x) d[x] = Rgb(s[4 * x + 2], s[4 * x + 1], s[4 * x]);
        }
        break;
    }
  }
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, BmpImage& out, std::string& error) {
  out = BmpImage{};
  error.clear();
  BmpHeader h;
  if (!ReadHeader(data, size, h, error)) return false;
  std::array<uint32_t, 256> palette;
  if (!ReadPalette(data, size, h, palette, error)) return false;
  // Rows are padded to 4 bytes: a 10-pixel 24-bit row is 240 bits, (240 + 31) / 32 = 8 words, so
  // 32 bytes.
  const uint64_t stride = ((uint64_t(h.Width) * h.Bpp + 31) / 32) * 4;
  // RLE data has no fixed length; DecodeRle checks it as it reads.
  if (!h.Rle() && h.OffBits + stride * uint64_t(h.Height) > size) {
    error = "pixel data is cut short";
    return false;
  }

  out.Width = int(h.Width);
  out.Height = int(h.Height);
  // The zero fill is what leaves pixels skipped by RLE escapes black.
  out.Pixels.assign(size_t(h.Width) * size_t(h.Height), 0u);
  if (!h.Rle()) {
    DecodeRows(data + h.OffBits, stride, h, palette, out);
    return true;
  }
  // ReadPalette already checked OffBits <= size, so the remaining length cannot wrap.
  if (!DecodeRle(data + h.OffBits, size - size_t(h.OffBits), h.Compression == kRle4, palette, out,
                 error)) {
    // Discards partly written pixels, so that a failure leaves out empty.
    out = BmpImage{};
    return false;
  }
  return true;
}

}  // namespace platform
