// Software surfaces: the copy and fill rules the drawing code relies on.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/Surface.h"

namespace {

using platform::Surface;

// Sets each pixel one at a time through SetPixel, without using Blt.
void Fill(Surface& s, uint32_t p) {
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) s.SetPixel(x, y, p);
}

// BltFast does no clipping. x + width must be at most the destination's width: 80 + 20 = 100 fits,
// but 81 does not.
TEST(SurfaceBltFast, RefusesRectanglesThatDoNotFitAndDrawsNothing) {
  Surface dest(100, 50), src(20, 10);
  Fill(src, 0x00AABBCC);
  struct Case {
    int x, y;
    TRect rect;
    bool ok;
  } cases[] = {
      {0, 0, {0, 0, 20, 10}, true},
      {80, 40, {0, 0, 20, 10}, true},  // touches the right and bottom edges exactly
      {81, 0, {0, 0, 20, 10}, false},  // one column too far
      {0, 41, {0, 0, 20, 10}, false},  // one row too far
      {-1, 0, {0, 0, 20, 10}, false},  // no clipping on the left either
      {0, 0, {5, 0, 5, 10}, false},    // empty
      {0, 0, {10, 0, 5, 10}, false},   // inverted
      {0, 0, {0, 0, 21, 10}, false},   // source rectangle outside its surface
      {10, 10, {15, 2, 20, 8}, true},
  };
  // The destination is cleared each time, and the source is non-zero, so "touched" shows whether
  // anything was drawn. A refused copy must draw nothing.
  for (const Case& c : cases) {
    Fill(dest, 0);
    const HRESULT hr = dest.BltFast(c.x, c.y, &src, &c.rect, platform::BLTFAST_WAIT);
    EXPECT_EQ(SUCCEEDED(hr), c.ok) << c.x << "," << c.y;
    bool touched = false;
    for (uint32_t p : dest.Pixels()) touched |= p != 0;
    EXPECT_EQ(touched, c.ok) << c.x << "," << c.y;
  }
}

TEST(SurfaceBltFast, ColourKeySkipsOnlyKeyPixelsWhenAsked) {
  Surface src(4, 1), dest(4, 1);
  const uint32_t row[4] = {KEY_PIXEL, 0x00000001, KEY_PIXEL, 0x00000002};
  for (int x = 0; x < 4; ++x) src.SetPixel(x, 0, row[x]);
  src.SetColorKey(KEY_PIXEL);

  Fill(dest, 0x00777777);
  ASSERT_TRUE(SUCCEEDED(dest.BltFast(0, 0, &src, nullptr, platform::BLTFAST_SRCCOLORKEY)));
  EXPECT_EQ(dest.Pixels(), (std::vector<uint32_t>{0x00777777, 1, 0x00777777, 2}));

  Fill(dest, 0x00777777);
  ASSERT_TRUE(SUCCEEDED(dest.BltFast(0, 0, &src, nullptr, platform::BLTFAST_NOCOLORKEY)));
  EXPECT_EQ(dest.Pixels(), (std::vector<uint32_t>(row, row + 4)));
}

// A null destination rectangle fills the whole surface. A 2×2 source into a 4×4 rectangle makes
// each source pixel a 2×2 block: (1,1) takes 1 and (3,0) takes 2, while (4,4) keeps the fill.
TEST(SurfaceBlt, FillsScalesAndRefuses) {
  Surface dest(8, 8), src(2, 2);
  src.SetPixel(0, 0, 1);
  src.SetPixel(1, 0, 2);
  src.SetPixel(0, 1, 3);
  src.SetPixel(1, 1, 4);

  ASSERT_TRUE(SUCCEEDED(dest.Blt(nullptr, nullptr, nullptr, platform::BLT_COLORFILL, 9)));
  for (uint32_t p : dest.Pixels()) ASSERT_EQ(p, 9u);

  const TRect big{0, 0, 4, 4};
  ASSERT_TRUE(SUCCEEDED(dest.Blt(&big, &src, nullptr, platform::BLT_WAIT)));
  EXPECT_EQ(dest.Pixel(1, 1), 1u);
  EXPECT_EQ(dest.Pixel(3, 0), 2u);
  EXPECT_EQ(dest.Pixel(0, 3), 3u);
  EXPECT_EQ(dest.Pixel(3, 3), 4u);
  EXPECT_EQ(dest.Pixel(4, 4), 9u);

  // A zero-width rectangle is refused, and so is one whose right edge of 9 is past the 8-pixel
  // width. The refused fill leaves the 9s in place.
  const TRect zeroWidth{2, 2, 2, 6}, outside{4, 4, 9, 6};
  EXPECT_EQ(dest.Blt(&zeroWidth, &src, nullptr, platform::BLT_WAIT), DDERR_INVALIDRECT);
  EXPECT_EQ(dest.Blt(&outside, nullptr, nullptr, platform::BLT_COLORFILL, 0), DDERR_INVALIDRECT);
  EXPECT_EQ(dest.Pixel(5, 5), 9u);
}

// Every pixel its own value, with some key pixels among them.
void Number(Surface& s) {
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      s.SetPixel(x, y, (x + y) % 5 == 0 ? KEY_PIXEL : uint32_t(100 * y + x));
  s.SetColorKey(KEY_PIXEL);
}

TEST(SurfaceCopies, WithinOneSurfaceOverlappingRectanglesCopyTheSourceAsItWas) {
  struct Case {
    const char* what;
    TRect from;
    TPoint to;
  } cases[] = {
      // clang-format off
      {"down by one row", {2, 1, 12, 9}, {2, 2}},
      {"up by one row", {2, 2, 12, 10}, {2, 1}},
      {"right by three", {1, 1, 11, 9}, {4, 1}},
      {"left by three", {4, 1, 14, 9}, {1, 1}},
      {"down and right", {0, 0, 10, 8}, {3, 2}},
      {"up and left", {3, 2, 13, 10}, {0, 0}},
      {"onto itself", {2, 2, 10, 10}, {2, 2}},
      // clang-format on
  };
  for (const Case& c : cases) {
    // Methods 0 and 1 use BltFast, and methods 2 and 3 use Blt with a rectangle of the same size,
    // so nothing is scaled. The odd methods use the colour key.
    for (int method = 0; method < 4; ++method) {
      SCOPED_TRACE(testing::Message() << c.what << ", method " << method);
      Surface s(16, 12), before(16, 12);
      Number(s);
      Number(before);
      const bool keyed = method & 1;
      const TRect to{c.to.X, c.to.Y, c.to.X + c.from.Width(), c.to.Y + c.from.Height()};
      if (method < 2)
        ASSERT_EQ(s.BltFast(c.to.X, c.to.Y, &s, &c.from, keyed ? platform::BLTFAST_SRCCOLORKEY : 0),
                  DD_OK);
      else
        ASSERT_EQ(s.Blt(&to, &s, &c.from, keyed ? platform::BLT_KEYSRC : 0), DD_OK);
      for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
          uint32_t want = before.Pixel(x, y);
          if (x >= to.Left && x < to.Right && y >= to.Top && y < to.Bottom) {
            // The expected value always comes from the untouched copy. An overlapping copy must
            // give the source as it was before any pixel was written.
            const uint32_t p = before.Pixel(c.from.Left + x - to.Left, c.from.Top + y - to.Top);
            if (!keyed || p != KEY_PIXEL) want = p;
          }
          ASSERT_EQ(s.Pixel(x, y), want) << "at " << x << "," << y;
        }
    }
  }
}

// x + 4 overflows int at INT32_MAX, and a negative x is refused. The check must hold without the
// sum wrapping round.
TEST(SurfaceCopies, HugePositionsAreRefusedWithoutOverflow) {
  Surface dest(8, 8), src(4, 4);
  for (int x : {INT32_MAX, INT32_MAX - 2, INT32_MIN, INT32_MIN + 1}) {
    EXPECT_EQ(dest.BltFast(x, 0, &src, nullptr, 0), DDERR_INVALIDRECT) << x;
    EXPECT_EQ(dest.BltFast(0, x, &src, nullptr, 0), DDERR_INVALIDRECT) << x;
  }
  // The same rectangle is refused both as the destination and as the source.
  const TRect huge{INT32_MAX - 2, 0, INT32_MAX, 4};
  EXPECT_EQ(dest.Blt(&huge, &src, nullptr, 0), DDERR_INVALIDRECT);
  EXPECT_EQ(dest.Blt(nullptr, &src, &huge, 0), DDERR_INVALIDRECT);
}

TEST(SurfaceBlt, ColourFillsCoverTheirRectangleOnly) {
  struct Case {
    TRect rect;
    uint32_t pixel;
  } cases[] = {
      {{0, 0, 8, 6}, 0},           // the whole surface, black: the frame's clear
      {{0, 2, 8, 4}, 0x00123456},  // whole rows in a colour
      {{0, 1, 8, 3}, 0},           // whole rows, black
      {{2, 1, 5, 5}, 0x00ABCDEF},  // a part of some rows
  };
  for (const Case& c : cases) {
    Surface s(8, 6);
    Fill(s, 7);
    ASSERT_EQ(s.Blt(&c.rect, nullptr, nullptr, platform::BLT_COLORFILL, c.pixel), DD_OK);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) {
        // Each fill must change its rectangle, and every pixel outside it must keep the 7.
        const bool inside =
            x >= c.rect.Left && x < c.rect.Right && y >= c.rect.Top && y < c.rect.Bottom;
        ASSERT_EQ(s.Pixel(x, y), inside ? c.pixel : 7u) << x << "," << y;
      }
  }
}

TEST(SurfaceState, LostAndLockedSurfacesRefuseWork) {
  Surface s(4, 4), other(4, 4);
  platform::LockedRect lock;
  ASSERT_EQ(s.Lock(nullptr, lock), DD_OK);
  // The pitch is 4 pixels × 4 bytes = 16.
  EXPECT_EQ(lock.Pitch, 16);
  EXPECT_EQ(s.Lock(nullptr, lock), DDERR_SURFACEBUSY) << "one lock at a time";
  // A locked surface refuses copies as well as a second lock. Unlock works once and then gives
  // DDERR_NOTLOCKED.
  EXPECT_EQ(s.BltFast(0, 0, &other, nullptr, 0), DDERR_SURFACEBUSY);
  EXPECT_EQ(s.Unlock(), DD_OK);
  EXPECT_EQ(s.Unlock(), DDERR_NOTLOCKED);

  const TRect inner{1, 2, 3, 4};
  ASSERT_EQ(s.Lock(&inner, lock), DD_OK);
  lock.Row(0)[0] = 42;
  s.Unlock();
  EXPECT_EQ(s.Pixel(1, 2), 42u) << "a rectangle lock starts at its top-left pixel";

  // A lost surface refuses fills, locks, and being used as the source of another surface's copy,
  // until Restore is called.
  s.MarkLost();
  EXPECT_EQ(s.Blt(nullptr, nullptr, nullptr, platform::BLT_COLORFILL, 0), DDERR_SURFACELOST);
  EXPECT_EQ(other.BltFast(0, 0, &s, nullptr, 0), DDERR_SURFACELOST);
  EXPECT_EQ(s.Lock(nullptr, lock), DDERR_SURFACELOST);
  EXPECT_EQ(s.Restore(), DD_OK);
  EXPECT_EQ(s.Blt(nullptr, nullptr, nullptr, platform::BLT_COLORFILL, 0), DD_OK);
}

}  // namespace
