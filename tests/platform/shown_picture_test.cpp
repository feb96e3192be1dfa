// The copy of what a window shows (platform/ShownPicture.h): brought up to date from the
// program's picture, it reports the places that changed and only those.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ShownPicture.h"
#include "platform/Surface.h"

namespace {

using platform::ShownPicture;
using platform::Surface;

constexpr int kW = 40, kH = 30;

void Paint(Surface& s, const TRect& r, uint32_t pixel) {
  s.Blt(&r, nullptr, nullptr, platform::BLT_COLORFILL, pixel);
}

}  // namespace

TEST(ShownPicture, ReportsTheChangedPlacesAndCopiesThem) {
  struct Case {
    const char* what;
    std::vector<std::pair<TRect, uint32_t>> paint;  // after the first update
    std::vector<TRect> want;
  };
  const std::vector<Case> cases = {
      {"nothing drawn", {}, {}},
      {"the same pixels drawn again", {{{0, 0, kW, kH}, 7}}, {}},
      {"one pixel", {{{5, 6, 6, 7}, 9}}, {{5, 6, 6, 7}}},
      // A drawn rectangle whose edges repeat what was there: only the words that differ.
      {"a box over pixels partly the same",
       {{{10, 10, 20, 14}, 7}, {{12, 11, 15, 13}, 3}},
       {{12, 11, 15, 13}}},
      {"rows next to each other are one band",
       {{{2, 3, 4, 5}, 1}, {{30, 5, 31, 6}, 2}},
       {{2, 3, 31, 6}}},
      {"rows apart are two",
       {{{2, 3, 4, 5}, 1}, {{30, 20, 31, 21}, 2}},
       {{2, 3, 4, 5}, {30, 20, 31, 21}}},
  };
  for (const Case& c : cases) {
    Surface picture(kW, kH);
    Paint(picture, picture.Bounds(), 7);
    ShownPicture shown;
    std::vector<uint32_t> copy(size_t(kW) * kH, 0u);
    const std::vector<TRect> first = shown.Update(picture, copy.data(), kW, false);
    ASSERT_EQ(first, (std::vector<TRect>{{0, 0, kW, kH}})) << c.what << ": a new picture";
    for (const auto& [r, pixel] : c.paint) Paint(picture, r, pixel);
    EXPECT_EQ(shown.Update(picture, copy.data(), kW, false), c.want) << c.what;
    EXPECT_EQ(copy, picture.Pixels()) << c.what;
  }
}

// Many changed places are joined, nearest first, into at most kMaxBands requests.
TEST(ShownPicture, ManyBandsAreJoinedNearestFirst) {
  Surface picture(kW, 100);
  ShownPicture shown;
  std::vector<uint32_t> copy(size_t(kW) * 100, 0u);
  shown.Update(picture, copy.data(), kW, false);
  // Twelve one-row changes, 8 rows apart, except two pairs that are only 2 rows apart.
  const std::vector<int> rows = {0, 8, 16, 18, 26, 34, 42, 50, 52, 60, 68, 76};
  for (int y : rows) Paint(picture, {1, y, 2, y + 1}, 5);
  const std::vector<TRect> bands = shown.Update(picture, copy.data(), kW, false);
  ASSERT_EQ(bands.size(), ShownPicture::kMaxBands);
  EXPECT_EQ(copy, picture.Pixels());
  // The two close pairs first, then the equal gaps from the top.
  EXPECT_EQ(bands[0], (TRect{1, 0, 2, 19}));
  EXPECT_EQ(bands[1], (TRect{1, 26, 2, 27}));
  EXPECT_EQ(bands[4], (TRect{1, 50, 2, 53}));
  int covered = 0;
  for (int y : rows)
    for (const TRect& b : bands) covered += y >= b.Top && y < b.Bottom;
  EXPECT_EQ(covered, int(rows.size())) << "every changed row is in a band";
}

// What is compared: after an update, only rows drawn on since; every row of another surface
// or when asked for all of it (the window lost what it showed), even where nothing changed.
TEST(ShownPicture, ComparesTheRowsDrawnOnAndEveryRowOfANewPicture) {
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
  EXPECT_EQ(shown.Update(b, copy.data(), kW, false), (std::vector<TRect>{{3, 3, 4, 4}}));
  copy[size_t(4) * kW + 4] = 99;
  // ...and "all" copies every row.
  EXPECT_EQ(shown.Update(b, copy.data(), kW, true), (std::vector<TRect>{{0, 0, kW, kH}}));
  EXPECT_EQ(copy, b.Pixels());
}
