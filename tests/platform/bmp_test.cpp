// BMP decoding: every depth, header kind and compression the pack may use, and damaged
// files of every kind rejected without reading outside the input.
#include <gtest/gtest.h>

#include <random>

#include "platform/Bmp.h"
#include "platform/LittleEndian.h"
#include "support/BmpFixtures.h"

using namespace fixtures;
using platform::BmpImage;
using platform::DecodeBmp;

namespace {

Encoding Enc(int bpp, uint32_t compression = kRgb, Header header = Header::Info,
             bool topDown = false, uint32_t r = 0, uint32_t g = 0, uint32_t b = 0) {
  Encoding e;
  e.bpp = bpp;
  e.compression = compression;
  e.header = header;
  e.topDown = topDown;
  e.masks[0] = r;
  e.masks[1] = g;
  e.masks[2] = b;
  return e;
}

struct FormatCase {
  const char* name;
  int w, h, colours;
  Encoding enc;
  bool pure = false;  // only channel values 0 and 255 (exact in 5- and 6-bit fields)
};

class BmpFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(BmpFormats, DecodesToTheEncodedPixels) {
  const FormatCase& c = GetParam();
  Picture pic = MakePicture(c.w, c.h, c.colours, 7);
  if (c.pure) {
    for (auto& px : pic.pixels)
      px = ((px & 1) ? 0xFF0000 : 0) | ((px & 2) ? 0xFF00 : 0) | ((px & 4) ? 0xFF : 0);
  }
  const auto file = EncodeBmp(pic, c.enc);
  BmpImage img;
  std::string error;
  ASSERT_TRUE(DecodeBmp(file.data(), file.size(), img, error)) << error;
  EXPECT_EQ(img.Width, c.w);
  EXPECT_EQ(img.Height, c.h);
  EXPECT_EQ(img.Pixels, pic.pixels);
}

// Widths that are not a multiple of the pixels per 32-bit word exercise the row padding;
// the wide RLE pictures need runs split at 255 pixels.
INSTANTIATE_TEST_SUITE_P(
    AllDepths, BmpFormats,
    ::testing::Values(
        // clang-format off
        FormatCase{"bpp1", 13, 5, 2, Enc(1)},
        FormatCase{"bpp1_core_header", 9, 3, 2, Enc(1, kRgb, Header::Core)},
        FormatCase{"bpp4", 7, 6, 16, Enc(4)},
        FormatCase{"bpp4_rle", 23, 7, 16, Enc(4, kRle4)},
        FormatCase{"bpp4_rle_wide", 301, 2, 3, Enc(4, kRle4)},
        FormatCase{"bpp8", 37, 9, 256, Enc(8)},
        FormatCase{"bpp8_core_header", 6, 2, 256, Enc(8, kRgb, Header::Core)},
        FormatCase{"bpp8_v5_header", 6, 5, 40, Enc(8, kRgb, Header::V5)},
        FormatCase{"bpp8_rle", 33, 9, 40, Enc(8, kRle8)},
        FormatCase{"bpp8_rle_wide", 600, 3, 5, Enc(8, kRle8)},
        FormatCase{"bpp16_555", 7, 3, 8, Enc(16), true},
        FormatCase{"bpp16_565_fields", 5, 4, 8, Enc(16, kBitFields, Header::Info, false, 0xF800, 0x07E0, 0x001F), true},
        FormatCase{"bpp24", 3, 3, 64, Enc(24)},
        FormatCase{"bpp24_top_down", 5, 4, 64, Enc(24, kRgb, Header::Info, true)},
        FormatCase{"bpp24_v4_header", 5, 4, 64, Enc(24, kRgb, Header::V4)},
        FormatCase{"bpp32", 4, 3, 64, Enc(32)},
        FormatCase{"bpp32_top_down_v5", 4, 3, 64, Enc(32, kRgb, Header::V5, true)},
        FormatCase{"bpp32_fields_high_bytes", 6, 2, 64, Enc(32, kBitFields, Header::Info, false, 0xFF000000, 0x00FF0000, 0x0000FF00)},
        FormatCase{"bpp32_fields_bgr_v4", 6, 2, 64, Enc(32, kBitFields, Header::V4, false, 0x000000FF, 0x0000FF00, 0x00FF0000)}),
    // clang-format on
    [](const auto& info) { return std::string(info.param.name); });

// A 6 x 3 RLE picture with four colours, whose pixel stream is replaced by `stream`.
std::vector<uint8_t> RleWith(const std::vector<uint8_t>& stream, uint32_t compression = kRle8) {
  Picture pic;
  pic.w = 6;
  pic.h = 3;
  pic.palette = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456};
  pic.pixels.assign(18, 0xFF0000);
  auto file = EncodeBmp(pic, Enc(compression == kRle4 ? 4 : 8, compression));
  const uint32_t off = le::Read32(file.data() + 10);
  file.resize(off);
  file.insert(file.end(), stream.begin(), stream.end());
  return file;
}

TEST(Bmp, RleEscapesAndSkippedPixels) {
  const uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, X = 0x123456, _ = 0;
  struct Case {
    const char* name;
    uint32_t compression;
    std::vector<uint8_t> stream;
    std::vector<uint32_t> want;  // 6 x 3, top row first
  };
  const Case cases[] = {
      // Bottom row: three green, end of line. Middle row: a delta skips two pixels, two
      // blue, end of line. Top row: a literal of indices 3, 0 and 200 (past the table).
      {"rle8",
       kRle8,
       {3, 1, 0, 0, /**/ 0, 2, 2, 0, 2, 2, 0, 0, /**/ 0, 3, 3, 0, 200, 0, /**/ 0, 1},
       {X, R, _, _, _, _,  //
        _, _, B, B, _, _,  //
        G, G, G, _, _, _}},
      // Runs alternate their two nibbles; a literal of three nibbles takes two bytes.
      {"rle4",
       kRle4,
       {5, 0x12, 0, 0, /**/ 0, 2, 1, 0, 0, 3, 0x30, 0x20, 0, 1},
       {_, _, _, _, _, _,  //
        _, X, R, B, _, _,  //
        G, B, G, B, G, _}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = RleWith(c.stream, c.compression);
    BmpImage img;
    std::string error;
    ASSERT_TRUE(DecodeBmp(file.data(), file.size(), img, error)) << error;
    EXPECT_EQ(img.Pixels, c.want);
  }
}

struct DamageCase {
  const char* name;
  std::vector<uint8_t> file;
};

std::vector<uint8_t> Mutated(std::vector<uint8_t> f, size_t at, uint32_t v) {
  le::Put32(f.data() + at, v);
  return f;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> f, size_t n) {
  f.resize(n);
  return f;
}

std::vector<DamageCase> DamageCases() {
  const auto b8 = EncodeBmp(MakePicture(5, 3, 4), Enc(8));
  const auto b32 = EncodeBmp(MakePicture(5, 3, 9), Enc(32));
  const auto fields = EncodeBmp(MakePicture(5, 3, 9),
                                Enc(32, kBitFields, Header::Info, false, 0xFF0000, 0xFF00, 0xFF));
  auto flipped = b8;
  flipped[0] = 'X';
  auto depth7 = b8;
  depth7[28] = 7;
  return {
      {"empty", {}},
      {"file_header_only", Cut(b8, 14)},
      {"bad_signature", flipped},
      {"unknown_header_size", Mutated(b8, 14, 20)},
      {"info_header_cut_short", Cut(b8, 40)},
      {"zero_width", Mutated(b8, 18, 0)},
      {"negative_width", Mutated(b8, 18, uint32_t(-5))},
      {"zero_height", Mutated(b8, 22, 0)},
      {"lowest_height", Mutated(b8, 22, 0x80000000u)},
      {"huge_width", Mutated(b8, 18, 100000)},
      {"too_many_pixels", Mutated(Mutated(b8, 18, 16384), 22, 16384)},
      {"depth_7", depth7},
      {"jpeg_compression", Mutated(b8, 30, 4)},
      {"rle8_on_32_bits", Mutated(b32, 30, kRle8)},
      {"fields_on_8_bits", Mutated(b8, 30, kBitFields)},
      {"rle_top_down", Mutated(RleWith({6, 0, 0, 0, 6, 0, 0, 0, 6, 0, 0, 1}), 22, uint32_t(-3))},
      {"offset_past_end", Mutated(b8, 10, uint32_t(b8.size() + 1))},
      {"offset_inside_headers", Mutated(b8, 10, 30)},
      {"colour_table_past_end", Mutated(Cut(b8, 60), 46, 0)},
      {"pixels_cut_short", Cut(b8, b8.size() - 1)},
      {"pixels_cut_short_32", Cut(b32, b32.size() - 9)},
      {"masks_cut_short", Cut(fields, 60)},
      {"mask_with_a_hole", Mutated(fields, 54, 0x00FF00FF)},
      {"rle_run_past_row_end", RleWith({7, 1, 0, 1})},
      {"rle_run_past_row_end_later", RleWith({4, 1, 3, 1, 0, 1})},
      {"rle_literal_past_row_end", RleWith({0, 7, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1})},
      {"rle_delta_past_right_edge", RleWith({0, 2, 7, 0, 0, 1})},
      {"rle_delta_past_top", RleWith({0, 2, 0, 4, 0, 1})},
      {"rle_pixels_above_top_row", RleWith({0, 0, 0, 0, 0, 0, 1, 1, 0, 1})},
      {"rle_end_of_line_above_top_row", RleWith({0, 0, 0, 0, 0, 0, 0, 0, 0, 1})},
      {"rle_literal_cut_short", RleWith({0, 5, 1, 2})},
      {"rle_delta_cut_short", RleWith({0, 2, 1})},
      {"rle_without_end_mark", RleWith({2, 1})},
      {"rle4_run_past_row_end", RleWith({7, 0x12, 0, 1}, kRle4)},
      {"rle4_literal_past_row_end", RleWith({0, 7, 0x12, 0x12, 0x12, 0x10, 0, 1}, kRle4)},
  };
}

TEST(Bmp, DamagedFilesAreRejected) {
  for (const auto& c : DamageCases()) {
    SCOPED_TRACE(c.name);
    BmpImage img;
    img.Width = 99;
    std::string error;
    EXPECT_FALSE(DecodeBmp(c.file.data(), c.file.size(), img, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(img.Width, 0);
    EXPECT_TRUE(img.Pixels.empty());
  }
}

std::vector<std::vector<uint8_t>> SampleFiles() {
  return {EncodeBmp(MakePicture(13, 5, 2), Enc(1)),
          EncodeBmp(MakePicture(7, 6, 16), Enc(4)),
          EncodeBmp(MakePicture(23, 7, 16), Enc(4, kRle4)),
          EncodeBmp(MakePicture(33, 9, 40), Enc(8, kRle8)),
          EncodeBmp(MakePicture(6, 5, 40), Enc(8, kRgb, Header::Core)),
          EncodeBmp(MakePicture(5, 4, 8),
                    Enc(16, kBitFields, Header::Info, false, 0xF800, 0x07E0, 0x1F)),
          EncodeBmp(MakePicture(5, 4, 64), Enc(24, kRgb, Header::Info, true)),
          EncodeBmp(MakePicture(4, 3, 64),
                    Enc(32, kBitFields, Header::V5, false, 0xFF0000, 0xFF00, 0xFF))};
}

// Every byte of a sample matters: no prefix of it is a complete picture.
TEST(Bmp, EveryTruncationIsRejected) {
  for (const auto& file : SampleFiles()) {
    for (size_t n = 0; n < file.size(); ++n) {
      BmpImage img;
      std::string error;
      ASSERT_FALSE(DecodeBmp(file.data(), n, img, error))
          << "prefix of " << n << " of " << file.size();
    }
  }
}

// Random damage (a seeded sweep; the sanitizer build checks that nothing is read or
// written out of bounds): the decoder either rejects the file or returns a whole picture.
TEST(Bmp, RandomDamageGivesAPictureOrAnError) {
  std::mt19937 rng(20240611);
  const auto samples = SampleFiles();
  int rejected = 0;
  for (int round = 0; round < 4000; ++round) {
    auto file = samples[round % samples.size()];
    const int flips = 1 + int(rng() % 4);
    for (int k = 0; k < flips; ++k) file[rng() % file.size()] = uint8_t(rng());
    // A heap copy of exactly the file's size, so that any read past the end is caught.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[file.size()]);
    std::copy(file.begin(), file.end(), exact.get());
    BmpImage img;
    std::string error;
    if (DecodeBmp(exact.get(), file.size(), img, error)) {
      ASSERT_GT(img.Width, 0);
      ASSERT_GT(img.Height, 0);
      ASSERT_EQ(img.Pixels.size(), size_t(img.Width) * size_t(img.Height));
    } else {
      ASSERT_FALSE(error.empty());
      ++rejected;
    }
  }
  EXPECT_GT(rejected, 0);
}

}  // namespace
