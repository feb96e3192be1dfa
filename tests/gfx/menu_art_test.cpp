// The menu pictures of the generated pack where they meet what the screens draw around them:
// highlight images laid over the screen picture at their button's rectangle, and the panels
// and the dialog box laid opaque over other pictures.
#include <gtest/gtest.h>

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
  for (int shift : {0, 8, 16}) d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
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
            edge = std::max(
                edge, ChannelDifference(image.Pixel(x, y), ground.Pixel(h.rect.Left + x, h.rect.Top + y)));
      EXPECT_LE(edge, 2);
      // Where the rectangle reaches over a panel's frame (the back button: the frame, its
      // white line and the shadow inside it), the highlight leaves the frame as it is.
      if (h.pack == 54) {
        int frame = 0;
        for (int y = 0; y < image.Height(); ++y)
          for (int x = 0; h.rect.Left + x < kHelpPanelPos.X + 9; ++x)
            frame = std::max(
                frame, ChannelDifference(image.Pixel(x, y), ground.Pixel(h.rect.Left + x, h.rect.Top + y)));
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
    std::printf("%-12s %8.3f %8.3f %7.2f\n", h.caption, fillSum / fillCount, aroundSum / aroundCount, ratio);
    EXPECT_GE(ratio, 2.75);
  }
}

// Panels and the dialog box are drawn opaque over the menu picture, the sea or a frozen
// game: their corners, outside the rounded frame, carry the frame's dark colour, not light
// paper that would show as specks.
TEST(MenuArt, PanelCornersAreDark) {
  screen_art::ScreenArt art;
  for (int pack : {47, 50, 53, 59}) {
    const Surface& p = art.Picture(pack);
    for (TPoint c :
         {TPoint{0, 0}, TPoint{p.Width() - 1, 0}, TPoint{0, p.Height() - 1},
          TPoint{p.Width() - 1, p.Height() - 1}, TPoint{1, 1}, TPoint{p.Width() - 2, p.Height() - 2}})
      EXPECT_LT(Luminance(p.Pixel(c.X, c.Y)), 0.15) << "picture " << pack << " at " << c.X << "," << c.Y;
  }
}

}  // namespace
