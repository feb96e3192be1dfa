// The scaled picture of the full screen (platform/sdl/LinearStretch.h) is SDL's own linear
// stretch pixel for pixel, and a changed part of the picture redrawn alone gives the same
// screen as the whole picture scaled again.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/sdl/LinearStretch.h"
#include "platform/sdl/SdlStretch.h"

namespace {

// Smooth shading with noise and hard edges: every weight of the filter shows.
std::vector<uint32_t> Picture(int w, int h, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint32_t> p(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t r = uint32_t(x * 255 / w), g = uint32_t(y * 255 / h);
      const uint32_t b = (x / 7 + y / 5) % 2 ? 255 : rng() & 0xFF;
      p[size_t(y) * size_t(w) + size_t(x)] = (r << 16) | (g << 8) | b;
    }
  return p;
}

std::vector<uint32_t> Stretch(const platform::LinearStretch& s, const std::vector<uint32_t>& src,
                              std::vector<uint32_t> dst, const TRect& part) {
  s.Draw(src.data(), size_t(s.SourceWidth()), dst.data(), size_t(s.TargetWidth()), part);
  return dst;
}

}  // namespace

TEST(LinearStretch, IsSdlsStretchPixelForPixel) {
  struct Case {
    int srcW, srcH, dstW, dstH;
    const char* what;
  };
  const Case cases[] = {
      {800, 600, 1024, 768, "full screen at 1024 x 768"},
      {800, 600, 1440, 1080, "a 1920 x 1080 screen"},
      {800, 600, 1280, 960, "a 1280 x 1024 screen"},
      {800, 600, 2880, 2160, "a 3840 x 2160 screen"},
      {800, 600, 640, 480, "smaller than the picture"},
      {800, 600, 801, 601, "one pixel larger"},
      {800, 600, 1000, 700, "another shape"},
      {3, 2, 17, 9, "a tiny picture"},
  };
  for (const Case& c : cases) {
    const std::vector<uint32_t> src = Picture(c.srcW, c.srcH, 3);
    const std::vector<uint32_t> want =
        platform::StretchWithSdl(src, c.srcW, c.srcH, c.dstW, c.dstH);
    ASSERT_EQ(want.size(), size_t(c.dstW) * size_t(c.dstH)) << c.what << ": SDL refused";
    const platform::LinearStretch s(c.srcW, c.srcH, c.dstW, c.dstH);
    const std::vector<uint32_t> got =
        Stretch(s, src, std::vector<uint32_t>(want.size(), 0), {0, 0, c.dstW, c.dstH});
    size_t first = 0;
    while (first < got.size() && got[first] == want[first]) ++first;
    ASSERT_EQ(first, got.size()) << c.what << ": first difference at (" << first % size_t(c.dstW)
                                 << ", " << first / size_t(c.dstW) << ")";
  }
}

// Parts of the picture change (at its edges, inside, a single pixel); redrawing only the
// target rectangle TargetOf gives for each the whole picture scaled again.
TEST(LinearStretch, AChangedPartRedrawnAloneGivesTheWholeScaledAgain) {
  const int w = 800, h = 600, tw = 1440, th = 1080;
  const platform::LinearStretch s(w, h, tw, th);
  const TRect parts[] = {{0, 0, 1, 1},         {799, 599, 800, 600}, {0, 72, 800, 600},
                         {390, 290, 420, 300}, {100, 0, 101, 600},   {0, 300, 800, 301}};
  std::vector<uint32_t> src = Picture(w, h, 4);
  const std::vector<uint32_t> shown =
      Stretch(s, src, std::vector<uint32_t>(size_t(tw) * th, 0), {0, 0, tw, th});
  uint32_t seed = 10;
  for (const TRect& part : parts) {
    std::vector<uint32_t> changed = src;
    std::mt19937 rng(++seed);
    for (int y = part.Top; y < part.Bottom; ++y)
      for (int x = part.Left; x < part.Right; ++x)
        changed[size_t(y) * w + size_t(x)] = rng() & 0xFFFFFF;
    const TRect target = s.TargetOf(part);
    const std::vector<uint32_t> redrawn = Stretch(s, changed, shown, target);
    const std::vector<uint32_t> whole =
        Stretch(s, changed, std::vector<uint32_t>(size_t(tw) * th, 0), {0, 0, tw, th});
    EXPECT_TRUE(redrawn == whole) << "part " << part.Left << "," << part.Top << " - " << part.Right
                                  << "," << part.Bottom;
    // The target rectangle is no larger than the part's own scale and the filter's reach.
    EXPECT_LE(target.Width(), (part.Width() + 2) * tw / w + 2);
    EXPECT_LE(target.Height(), (part.Height() + 2) * th / h + 2);
  }
}
