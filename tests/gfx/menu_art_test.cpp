// The menu pictures of the generated pack where they meet what the screens draw around them:
// highlight images laid over the screen picture at their button's rectangle, and the panels
// and the dialog box laid opaque over other pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/ScreenArt.h"

using platform::Surface;
using screen_art::Contrast;
using screen_art::Ground;
using screen_art::Luminance;

namespace {

// A highlight image, its button's rectangle and the screens it is drawn on.
struct Highlight {
  int pack;
  const char* caption;
  TRect rect;
  std::vector<Ground> grounds;
};

std::vector<Highlight> AllHighlights() {
  const char* mainMenu[kMainMenuButtonCount] = {"New game", "Options",    "High scores",
                                                "Help",     "More games", "Exit"};
  std::vector<Highlight> h;
  for (int i = 0; i < kMainMenuButtonCount; ++i)
    h.push_back({41 + i, mainMenu[i], kMainMenuButtonRects[i], {Ground::Menu}});
  h.push_back({51, "Clear", kScoreClearRect, {Ground::Scores}});
  h.push_back({52, "World table", kScoreWorldRect, {Ground::Scores}});
  // The back button is shared by the options, high-score and help screens.
  h.push_back({54, "Back", kBackButtonRect, {Ground::Options, Ground::Scores, Ground::Help}});
  h.push_back({55, "Previous", kHelpPrevRect, {Ground::Help}});
  h.push_back({56, "Next", kHelpNextRect, {Ground::Help}});
  return h;
}

int ChannelDifference(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {0, 8, 16})
    d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return d;
}

// Pixels of a highlighted caption's letters: its orange fill.
bool IsCaptionFill(uint32_t p) {
  const int r = int(p >> 16) & 0xFF, g = int(p >> 8) & 0xFF, b = int(p) & 0xFF;
  return r >= 200 && g >= 90 && b <= 110 && r - b >= 120;
}

TEST(MenuArt, HighlightImagesMeetTheScreenWithoutASeam) {
  screen_art::ScreenArt art;
  for (const Highlight& h : AllHighlights()) {
    const Surface& image = art.Picture(h.pack);
    ASSERT_EQ(image.Width(), h.rect.Width());
    ASSERT_EQ(image.Height(), h.rect.Height());
    for (Ground g : h.grounds) {
      SCOPED_TRACE(std::string(h.caption) + " on ground " + std::to_string(int(g)));
      const Surface& ground = art.Of(g);
      // The outermost pixels are the screen picture's own.
      int edge = 0;
      for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
          if (x == 0 || y == 0 || x == image.Width() - 1 || y == image.Height() - 1)
            edge = std::max(edge, ChannelDifference(image.Pixel(x, y),
                                                    ground.Pixel(h.rect.Left + x, h.rect.Top + y)));
      EXPECT_LE(edge, 2);
      // Where the rectangle reaches over a panel's frame (the back button: the frame, its
      // white line and the shadow inside it), the highlight leaves the frame as it is.
      if (h.pack == 54) {
        int frame = 0;
        for (int y = 0; y < image.Height(); ++y)
          for (int x = 0; h.rect.Left + x < kHelpPanelPos.X + 9; ++x)
            frame =
                std::max(frame, ChannelDifference(image.Pixel(x, y),
                                                  ground.Pixel(h.rect.Left + x, h.rect.Top + y)));
        EXPECT_LE(frame, 2);
      }
    }
  }
}

// The letters of a highlighted caption against what lies right around them: the mean
// luminance of the orange fill against the mean of the pixels within two pixels of it (its
// rim, halo and the soft edges of the letters themselves) must differ by 2.75 : 1.
TEST(MenuArt, HighlightedCaptionsStandOutFromTheirSurroundings) {
  screen_art::ScreenArt art;
  std::printf("%-12s %8s %8s %7s\n", "caption", "fill L", "around L", "ratio");
  for (const Highlight& h : AllHighlights()) {
    const Surface& image = art.Picture(h.pack);
    const int w = image.Width(), hgt = image.Height();
    std::vector<bool> fill(size_t(w * hgt));
    for (int y = 0; y < hgt; ++y)
      for (int x = 0; x < w; ++x) fill[size_t(y * w + x)] = IsCaptionFill(image.Pixel(x, y));
    double fillSum = 0, aroundSum = 0;
    int fillCount = 0, aroundCount = 0;
    for (int y = 0; y < hgt; ++y)
      for (int x = 0; x < w; ++x) {
        const double l = Luminance(image.Pixel(x, y));
        if (fill[size_t(y * w + x)]) {
          fillSum += l, ++fillCount;
          continue;
        }
        bool near = false;
        for (int dy = -2; dy <= 2 && !near; ++dy)
          for (int dx = -2; dx <= 2 && !near; ++dx) {
            const int nx = x + dx, ny = y + dy;
            near = nx >= 0 && ny >= 0 && nx < w && ny < hgt && fill[size_t(ny * w + nx)];
          }
        if (near) aroundSum += l, ++aroundCount;
      }
    SCOPED_TRACE(h.caption);
    ASSERT_GT(fillCount, 40) << "no orange letters found";
    ASSERT_GT(aroundCount, 0);
    const double ratio = Contrast(fillSum / fillCount, aroundSum / aroundCount);
    std::printf("%-12s %8.3f %8.3f %7.2f\n", h.caption, fillSum / fillCount,
                aroundSum / aroundCount, ratio);
    EXPECT_GE(ratio, 2.75);
  }
}

// The six main-menu captions are drawn at one size. A caption's size shows as the height of
// its small letters: the band of rows in which its letters are dense, between the top of the
// small letters and the baseline. Capitals, ascenders and descenders reach above and below
// that band in only a few columns; a row belongs to the band when it holds at least three
// fifths as many letter pixels as the fullest row.
TEST(MenuArt, MainMenuCaptionsShareOneSize) {
  screen_art::ScreenArt art;
  std::vector<int> heights;
  for (const Highlight& h : AllHighlights()) {
    if (h.pack < 41 || h.pack > 46) continue;
    const Surface& image = art.Picture(h.pack);
    std::vector<int> rows(size_t(image.Height()), 0);
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) rows[size_t(y)] += IsCaptionFill(image.Pixel(x, y));
    const int fullest = *std::max_element(rows.begin(), rows.end());
    ASSERT_GT(fullest, 0) << h.caption;
    int first = -1, last = -1;
    for (int y = 0; y < image.Height(); ++y)
      if (rows[size_t(y)] * 5 >= fullest * 3) last = y, first = first < 0 ? y : first;
    heights.push_back(last - first + 1);
    std::printf("%-12s small letters %d px\n", h.caption, heights.back());
  }
  ASSERT_EQ(heights.size(), size_t(kMainMenuButtonCount));
  const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
  EXPECT_LE(*high - *low, 1);
}

// The letters of a text in a part of a picture: pixels darker than the light paper and bands
// of the options panel.
bool IsInk(uint32_t p) { return Luminance(p) < 0.2; }

// The baseline of the ink in columns x0..x1 and rows y0..y1 of a picture (the most common
// bottom row of its columns: descenders reach below it in a few columns only) and its height
// from its top (capitals and ascenders) to that baseline.
struct Letters {
  int baseline = -1, height = 0;
};
Letters LettersIn(const Surface& s, int x0, int x1, int y0, int y1) {
  std::map<int, int> bottoms;
  int top = y1;
  for (int x = x0; x < x1; ++x) {
    int bottom = -1;
    for (int y = y0; y < y1; ++y)
      if (IsInk(s.Pixel(x, y))) bottom = y, top = std::min(top, y);
    if (bottom >= 0) ++bottoms[bottom];
  }
  Letters l;
  if (bottoms.empty()) return l;
  l.baseline = std::max_element(bottoms.begin(), bottoms.end(), [](auto& a, auto& b) {
                 return a.second < b.second;
               })->first;
  l.height = l.baseline - top + 1;
  return l;
}

// The options screen's rows: each row's title and its two choices stand on one baseline,
// the captions are as tall as the row titles (capitals and ascenders differ by a pixel or
// two), and the body of each caption lies inside its hit rectangle, so that a press on the
// word chooses it. A choice begins with its ring; the caption is the ink right of the ring.
TEST(MenuArt, OptionCaptionsShareTheRowTitlesSizeAndBaseline) {
  screen_art::ScreenArt art;
  const Surface& screen = art.Of(Ground::Options);
  std::vector<int> heights;
  for (int row = 0; row < 3; ++row) {
    const TRect on = kOptionOnRects[row], off = kOptionOffRects[row];
    const int y0 = std::min(on.Top, off.Top) - 16, y1 = std::max(on.Bottom, off.Bottom) + 3;
    // The title lies left of the first choice.
    const Letters title = LettersIn(screen, kOptionsPanelPos.X + 10, on.Left - 4, y0, y1);
    std::printf("row %d title: baseline %d, height %d px\n", row, title.baseline, title.height);
    ASSERT_GE(title.baseline, 0) << "row " << row;
    heights.push_back(title.height);
    for (const TRect& r : {on, off}) {
      auto inked = [&](int x) { return LettersIn(screen, x, x + 1, y0, y1).baseline >= 0; };
      int x = r.Left;
      while (x < r.Right && !inked(x)) ++x;                   // up to the ring
      while (x < r.Right && (inked(x) || inked(x + 1))) ++x;  // past it
      const Letters caption = LettersIn(screen, x, r.Right, y0, y1);
      std::printf("row %d choice at %d: baseline %d, height %d px\n", row, r.Left, caption.baseline,
                  caption.height);
      SCOPED_TRACE("row " + std::to_string(row) + ", choice at " + std::to_string(r.Left));
      ASSERT_GE(caption.baseline, 0);
      heights.push_back(caption.height);
      EXPECT_NEAR(caption.baseline, title.baseline, 1);
      // The body of the letters, the lower half of their height, is inside the rectangle.
      EXPECT_GE(caption.baseline - caption.height / 2, r.Top - 1);
      EXPECT_LT(caption.baseline, r.Bottom);
    }
  }
  const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
  EXPECT_LE(*high - *low, 2);
  EXPECT_GE(*low, 12) << "captions that read at a glance";
}

// A marker is drawn opaque over its choice's rectangle: it is the options screen's own
// picture of that rectangle with only the ring filled, wherever it is drawn. The markers of
// rows 1 and 2 are shared, so each is checked at both rows.
TEST(MenuArt, OptionMarkersFillOnlyTheRingOfTheirChoice) {
  screen_art::ScreenArt art;
  const Surface& screen = art.Of(Ground::Options);
  struct Use {
    int pack;
    TRect rect;
  } uses[] = {
      {49, kOptionOnRects[0]}, {57, kOptionOffRects[0]}, {48, kOptionOnRects[1]},
      {48, kOptionOnRects[2]}, {58, kOptionOffRects[1]}, {58, kOptionOffRects[2]},
  };
  for (const Use& u : uses) {
    SCOPED_TRACE("picture " + std::to_string(u.pack) + " at " + std::to_string(u.rect.Left) + "," +
                 std::to_string(u.rect.Top));
    const Surface& marker = art.Picture(u.pack);
    ASSERT_LE(marker.Width(), u.rect.Width());
    ASSERT_LE(marker.Height(), u.rect.Height());
    int changed = 0, x1 = -1;
    for (int y = 0; y < marker.Height(); ++y)
      for (int x = 0; x < marker.Width(); ++x)
        if (ChannelDifference(marker.Pixel(x, y), screen.Pixel(u.rect.Left + x, u.rect.Top + y)) >
            8)
          ++changed, x1 = std::max(x1, x);
    EXPECT_GE(changed, 12) << "the filled ring shows";
    EXPECT_LT(x1, 16) << "nothing but the ring at the rectangle's left changes";
  }
}

// Panels and the dialog box are drawn opaque over the menu picture, the sea or a frozen
// game: their corners, outside the rounded frame, carry the frame's dark colour, not light
// paper that would show as specks.
TEST(MenuArt, PanelCornersAreDark) {
  screen_art::ScreenArt art;
  for (int pack : {47, 50, 53, 59}) {
    const Surface& p = art.Picture(pack);
    for (TPoint c : {TPoint{0, 0}, TPoint{p.Width() - 1, 0}, TPoint{0, p.Height() - 1},
                     TPoint{p.Width() - 1, p.Height() - 1}, TPoint{1, 1},
                     TPoint{p.Width() - 2, p.Height() - 2}})
      EXPECT_LT(Luminance(p.Pixel(c.X, c.Y)), 0.15)
          << "picture " << pack << " at " << c.X << "," << c.Y;
  }
}

}  // namespace
