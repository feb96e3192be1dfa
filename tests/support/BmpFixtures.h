// Test helpers: a small BMP encoder for every depth, header kind and RLE, pictures to feed
// it, and picture packs written to a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/LittleEndian.h"

namespace fixtures {

enum class Header { Core, Info, V4, V5 };
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;

struct Encoding {
  int bpp = 24;
  uint32_t compression = kRgb;
  Header header = Header::Info;
  bool topDown = false;
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue for bit fields
};

// Pixels 0x00RRGGBB, top row first. For indexed encodings, palette lists every colour used.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  std::vector<uint32_t> palette;
  uint32_t At(int x, int y) const { return pixels[size_t(y) * w + x]; }
};

// A picture of n colours with long runs in its left half and a busy right half, so that RLE
// encodes both repeat runs and literal runs.
inline Picture MakePicture(int w, int h, int n, uint32_t seed = 1) {
  Picture p;
  p.w = w;
  p.h = h;
  for (int i = 0; i < n; ++i) {
    const uint32_t v = uint32_t(i) * 2654435761u + seed * 40503u;
    p.palette.push_back(v & 0xFFFFFF);
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int k = x < w / 2 ? (x / 5 + y) % n : (x * 7 + y * 3 + x * y) % n;
      p.pixels.push_back(p.palette[size_t(k)]);
    }
  return p;
}

class Bytes {
 public:
  std::vector<uint8_t> b;
  void U8(uint32_t v) { le::Append8(b, uint8_t(v)); }
  void U16(uint32_t v) { le::Append16(b, uint16_t(v)); }
  void U32(uint32_t v) { le::Append32(b, v); }
  void Zeros(size_t n) { b.insert(b.end(), n, 0); }
  void Put32At(size_t at, uint32_t v) { le::Put32(b.data() + at, v); }
};

inline void EncodeRleRow(Bytes& out, const std::vector<uint8_t>& idx, bool four) {
  const size_t w = idx.size();
  size_t x = 0;
  while (x < w) {
    size_t run = 1;
    while (x + run < w && run < 255 && idx[x + run] == idx[x]) ++run;
    if (run >= 3 || w - x < 3) {
      out.U8(uint32_t(run));
      out.U8(four ? (idx[x] << 4) | idx[x] : idx[x]);
      x += run;
      continue;
    }
    // Literal run: up to the next stretch of three equal pixels.
    size_t n = 0;
    while (x + n < w && n < 255) {
      if (x + n + 2 < w && idx[x + n] == idx[x + n + 1] && idx[x + n] == idx[x + n + 2]) break;
      ++n;
    }
    if (n < 3) n = std::min<size_t>(3, w - x);
    out.U8(0);
    out.U8(uint32_t(n));
    size_t bytes = 0;
    if (four) {
      for (size_t i = 0; i < n; i += 2) {
        const uint8_t hi = idx[x + i], lo = i + 1 < n ? idx[x + i + 1] : 0;
        out.U8((hi << 4) | lo);
        ++bytes;
      }
    } else {
      for (size_t i = 0; i < n; ++i) out.U8(idx[x + i]);
      bytes = n;
    }
    if (bytes & 1) out.U8(0);
    x += n;
  }
}

inline std::vector<uint8_t> EncodeBmp(const Picture& pic, const Encoding& e) {
  const bool indexed = e.bpp <= 8;
  std::vector<uint32_t> palette = pic.palette;
  if (indexed) {
    EXPECT_LE(palette.size(), size_t(1) << e.bpp) << "palette too large for the depth";
    if (e.header == Header::Core) palette.resize(size_t(1) << e.bpp, 0);
  }
  std::map<uint32_t, uint8_t> indexOf;
  for (size_t i = 0; i < palette.size(); ++i) indexOf.emplace(palette[i], uint8_t(i));

  const uint32_t hdr = e.header == Header::Core   ? 12
                       : e.header == Header::Info ? 40
                       : e.header == Header::V4   ? 108
                                                  : 124;
  Bytes f;
  f.U8('B');
  f.U8('M');
  f.U32(0);  // file size, set below
  f.U32(0);
  f.U32(0);  // pixel data offset, set below
  f.U32(hdr);
  if (e.header == Header::Core) {
    f.U16(pic.w);
    f.U16(pic.h);
    f.U16(1);
    f.U16(e.bpp);
  } else {
    f.U32(pic.w);
    f.U32(e.topDown ? uint32_t(-pic.h) : uint32_t(pic.h));
    f.U16(1);
    f.U16(e.bpp);
    f.U32(e.compression);
    f.U32(0);  // image size
    f.U32(2835);
    f.U32(2835);
    f.U32(indexed ? uint32_t(palette.size()) : 0);
    f.U32(0);
    if (e.header != Header::Info) {
      f.U32(e.masks[0]);
      f.U32(e.masks[1]);
      f.U32(e.masks[2]);
      f.U32(0);           // alpha mask
      f.U32(0x73524742);  // 'sRGB'
      f.Zeros(36 + 12);   // end points, gamma
      if (e.header == Header::V5) f.Zeros(16);
    } else if (e.compression == kBitFields) {
      f.U32(e.masks[0]);
      f.U32(e.masks[1]);
      f.U32(e.masks[2]);
    }
  }
  if (indexed)
    for (uint32_t c : palette) {
      f.U8(c & 0xFF);
      f.U8((c >> 8) & 0xFF);
      f.U8((c >> 16) & 0xFF);
      if (e.header != Header::Core) f.U8(0);
    }
  f.Put32At(10, uint32_t(f.b.size()));

  auto field = [](uint32_t channel, uint32_t mask) {
    if (!mask) return 0u;
    const int shift = __builtin_ctz(mask);
    const uint32_t max = mask >> shift;
    return ((channel * max + 127) / 255) << shift;
  };
  for (int r = 0; r < pic.h; ++r) {
    const int y = e.topDown ? r : pic.h - 1 - r;
    std::vector<uint8_t> idx;
    if (indexed)
      for (int x = 0; x < pic.w; ++x) {
        auto it = indexOf.find(pic.At(x, y));
        EXPECT_NE(it, indexOf.end()) << "colour missing from the palette";
        idx.push_back(it == indexOf.end() ? 0 : it->second);
      }
    if (e.compression == kRle8 || e.compression == kRle4) {
      EncodeRleRow(f, idx, e.compression == kRle4);
      f.U8(0);
      f.U8(r + 1 < pic.h ? 0 : 1);  // end of line, or end of picture after the last row
      continue;
    }
    const size_t start = f.b.size();
    if (indexed) {
      uint32_t acc = 0;
      int bits = 0;
      for (uint8_t v : idx) {
        acc = (acc << e.bpp) | v;
        bits += e.bpp;
        if (bits == 8) {
          f.U8(acc);
          acc = 0;
          bits = 0;
        }
      }
      if (bits) f.U8(acc << (8 - bits));
    } else {
      for (int x = 0; x < pic.w; ++x) {
        const uint32_t c = pic.At(x, y);
        const uint32_t R = c >> 16, G = (c >> 8) & 0xFF, B = c & 0xFF;
        if (e.bpp == 24) {
          f.U8(B);
          f.U8(G);
          f.U8(R);
        } else if (e.bpp == 32 && e.compression == kRgb) {
          f.U8(B);
          f.U8(G);
          f.U8(R);
          f.U8(0xA5);  // unused byte: must not show in the colour
        } else {
          // 16 bits without bit fields are 5-5-5.
          const bool plain16 = e.bpp == 16 && e.compression == kRgb;
          const uint32_t v = field(R, plain16 ? 0x7C00 : e.masks[0]) |
                             field(G, plain16 ? 0x03E0 : e.masks[1]) |
                             field(B, plain16 ? 0x001F : e.masks[2]);
          if (e.bpp == 16)
            f.U16(v);
          else
            f.U32(v);
        }
      }
    }
    while ((f.b.size() - start) % 4) f.U8(0);
  }
  f.Put32At(2, uint32_t(f.b.size()));
  return f.b;
}

// A fresh folder under the test temp dir, removed with the object.
class TempDir {
 public:
  TempDir() {
    static int counter = 0;
    path_ = std::filesystem::path(::testing::TempDir()) /
            ("korvane_pack_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Pack bytes: each entry as a 32-bit little-endian length and then the payload.
inline std::vector<uint8_t> MakePack(const std::vector<std::vector<uint8_t>>& entries) {
  Bytes out;
  for (const auto& e : entries) {
    out.U32(uint32_t(e.size()));
    out.b.insert(out.b.end(), e.begin(), e.end());
  }
  return out.b;
}

}  // namespace fixtures
