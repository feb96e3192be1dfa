// The copy of what a window shows (platform/ShownPicture.h): brought up to date from the
// program's picture, it reports rectangles that hold every changed pixel, and no more
// requests than it may.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ShownPicture.h"
#include "platform/Surface.h"

namespace {

using platform::ShownPicture;
using platform::Surface;

void Paint(Surface& s, const TRect& r, uint32_t pixel) {
  s.Blt(&r, nullptr, nullptr, platform::BLT_COLORFILL, pixel);
}

bool Covers(const std::vector<TRect>& rects, int x, int y) {
  for (const TRect& r : rects)
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return true;
  return false;
}

}  // namespace

TEST(ShownPicture, ReportsRectanglesHoldingEveryChangedPixel) {
  constexpr int kW = 400, kH = 30;
  struct Case {
    const char* what;
    std::vector<std::pair<TRect, uint32_t>> paint;  // after the first update
    std::vector<TPoint> notCovered;                 // places that must not be sent again
  };
  const std::vector<Case> cases = {
      {"nothing drawn", {}, {}},
      {"the same pixels drawn again", {{{0, 0, kW, kH}, 7}}, {}},
      {"one pixel", {{{5, 6, 6, 7}, 9}}, {{5, 5}, {5, 7}, {200, 6}}},
      // A box drawn over pixels partly the same: only the rows that differ.
      {"a box over pixels partly the same",
       {{{10, 10, 20, 14}, 7}, {{12, 11, 15, 13}, 3}},
       {{12, 10}, {12, 13}}},
      {"two changes far apart in the same rows",
       {{{2, 3, 6, 5}, 1}, {{390, 4, 395, 6}, 2}},
       {{200, 4}, {100, 3}, {300, 5}}},
      {"rows apart", {{{2, 3, 4, 5}, 1}, {{30, 20, 31, 21}, 2}}, {{2, 10}, {30, 10}}},
  };
  for (const Case& c : cases) {
    Surface picture(kW, kH);
    Paint(picture, picture.Bounds(), 7);
    ShownPicture shown;
    std::vector<uint32_t> copy(size_t(kW) * kH, 0u);
    const std::vector<TRect> first = shown.Update(picture, copy.data(), kW, false);
    ASSERT_FALSE(first.empty()) << c.what << ": a new picture is shown";
    const std::vector<uint32_t> before = copy;
    for (const auto& [r, pixel] : c.paint) Paint(picture, r, pixel);
    const std::vector<TRect> rects = shown.Update(picture, copy.data(), kW, false);
    EXPECT_EQ(copy, picture.Pixels()) << c.what;
    EXPECT_LE(rects.size(), ShownPicture::kMaxBands) << c.what;
    bool any = false;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const size_t i = size_t(y) * kW + size_t(x);
        if (before[i] == copy[i]) continue;
        any = true;
        EXPECT_TRUE(Covers(rects, x, y)) << c.what << ": (" << x << ", " << y << ") not sent";
      }
    EXPECT_EQ(any, !rects.empty()) << c.what << ": requests without a change, or none with one";
    for (const TPoint& p : c.notCovered)
      EXPECT_FALSE(Covers(rects, p.X, p.Y)) << c.what << ": (" << p.X << ", " << p.Y << ") sent";
  }
}

// Many changed places are joined, nearest first, into at most kMaxBands requests.
TEST(ShownPicture, ManyBandsAreJoinedNearestFirst) {
  constexpr int kW = 40;
  // One-row changes 8 rows apart, except two pairs only 2 rows apart, four more than the
  // requests allowed.
  std::vector<int> rows;
  for (size_t i = 0; i < ShownPicture::kMaxBands + 4; ++i) rows.push_back(int(i) * 8);
  rows[3] = rows[2] + 2;
  rows[9] = rows[8] + 2;
  const int h = rows.back() + 8;
  Surface picture(kW, h);
  ShownPicture shown;
  std::vector<uint32_t> copy(size_t(kW) * size_t(h), 0u);
  shown.Update(picture, copy.data(), kW, false);
  for (int y : rows) Paint(picture, {1, y, 2, y + 1}, 5);
  const std::vector<TRect> bands = shown.Update(picture, copy.data(), kW, false);
  ASSERT_EQ(bands.size(), ShownPicture::kMaxBands);
  EXPECT_EQ(copy, picture.Pixels());
  for (int y : rows) EXPECT_TRUE(Covers(bands, 1, y)) << "row " << y;
  auto together = [&](int a, int b) {
    for (const TRect& r : bands)
      if (Covers({r}, 1, a)) return Covers({r}, 1, b);
    return false;
  };
  EXPECT_TRUE(together(rows[2], rows[3])) << "the close pairs are joined first";
  EXPECT_TRUE(together(rows[8], rows[9]));
}

// What is compared: after an update, only rows drawn on since; every row of another surface
// or when asked for all of it (the window lost what it showed), even where nothing changed.
TEST(ShownPicture, ComparesTheRowsDrawnOnAndEveryRowOfANewPicture) {
  constexpr int kW = 40, kH = 30;
  Surface a(kW, kH), b(kW, kH);
  Paint(a, a.Bounds(), 1);
  Paint(b, b.Bounds(), 1);
  ShownPicture shown;
  std::vector<uint32_t> copy(size_t(kW) * kH, 0u);
  shown.Update(a, copy.data(), kW, false);
  // A word of the copy is spoiled behind the picture's back: rows not drawn on are trusted...
  copy[size_t(3) * kW + 3] = 99;
  EXPECT_TRUE(shown.Update(a, copy.data(), kW, false).empty());
  // ...another surface is compared everywhere...
  const std::vector<TRect> other = shown.Update(b, copy.data(), kW, false);
  EXPECT_TRUE(Covers(other, 3, 3));
  for (const TRect& r : other) EXPECT_EQ(r.Height(), 1) << "only row 3 differs";
  copy[size_t(4) * kW + 4] = 99;
  // ...and "all" copies every row.
  EXPECT_EQ(shown.Update(b, copy.data(), kW, true), (std::vector<TRect>{{0, 0, kW, kH}}));
  EXPECT_EQ(copy, b.Pixels());
}
