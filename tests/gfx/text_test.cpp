#include <gtest/gtest.h>

#include <cstdlib>

#include "gfx/Text.h"
#include "platform/Canvas.h"

using platform::Surface;

namespace {

void Fill(Surface& s, uint32_t pixel) {
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) s.SetPixel(x, y, pixel);
}

int Channel(uint32_t p, int shift) { return int((p >> shift) & 0xFF); }

}  // namespace

TEST(IsInside, EdgesAreOutsideInnerPointsInside) {
  struct Case {
    int32_t x, y;
    bool inside;
  };
  const Case cases[] = {
      {10, 15, false}, {11, 15, true}, {19, 19, true}, {20, 15, false}, {15, 10, false},
      {15, 20, false}, {15, 11, true}, {9, 15, false}, {15, 21, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsInside(10, 10, 20, 20, c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(IsInsideRect(TRect{10, 10, 20, 20}, int16_t(c.x), int16_t(c.y)), c.inside);
  }
  // Negative coordinates keep their sign.
  EXPECT_TRUE(IsInsideRect(TRect{-10, -10, 10, 10}, -5, -5));
  EXPECT_FALSE(IsInsideRect(TRect{0, 0, 10, 10}, -5, 5));
}

class ShadowText : public ::testing::Test {
 protected:
  static constexpr uint32_t kBg = 0x000000;
  static constexpr int kX = 20, kY = 10, kH = 40, kW = 18;
  static constexpr const char* kText = "Game Over";
  void SetUp() override {
    Fill(shadowed, kBg);
    Fill(plain, kBg);
  }
  Surface shadowed{320, 70};
  Surface plain{320, 70};  // the same text alone, without shadow, for reference
  void DrawPlain(COLORREF color) {
    platform::Canvas c(plain);
    c.SelectFont({kH, kW, 800, platform::kGameFace});
    c.SetTextColor(color);
    c.TextOut(kX, kY, kText);
  }
};

// Where the text alone fully covers a pixel and not the one right and below it, the shadowed
// text shows the text colour there and the pure shadow colour one pixel right and down.
TEST_F(ShadowText, ShadowLiesOnePixelRightAndDown) {
  const COLORREF white = RGB(255, 255, 255);
  DrawShadowText(kX, kY, kH, kW, kText, &shadowed, white);
  DrawPlain(white);
  int checked = 0;
  for (int y = 0; y + 1 < plain.Height(); ++y) {
    for (int x = 0; x + 1 < plain.Width(); ++x) {
      if (plain.Pixel(x, y) != 0xFFFFFF || plain.Pixel(x + 1, y + 1) != kBg) continue;
      EXPECT_EQ(shadowed.Pixel(x, y), 0xFFFFFFu);
      EXPECT_EQ(shadowed.Pixel(x + 1, y + 1), ColorToPixel(kShadowColor)) << x << "," << y;
      ++checked;
    }
  }
  EXPECT_GE(checked, 5);
  // Nowhere is the shadow left or above the text.
  for (int y = 0; y < shadowed.Height(); ++y)
    for (int x = 0; x < shadowed.Width(); ++x)
      if (shadowed.Pixel(x, y) == ColorToPixel(kShadowColor)) {
        ASSERT_GT(x, kX - 3);
        ASSERT_GT(y, kY);
      }
}

// In the shadow colour every pixel is a shade of that one colour over the background: the
// text cannot be told from its shadow.
TEST_F(ShadowText, TextInTheShadowColourMergesWithItsShadow) {
  DrawShadowText(kX, kY, kH, kW, kText, &shadowed, kShadowColor);
  const uint32_t sp = ColorToPixel(kShadowColor);
  int full = 0;
  for (uint32_t p : shadowed.Pixels()) {
    if (p == kBg) continue;
    full += p == sp;
    // Proportional to the shadow colour in every channel (black background).
    const double t = double(Channel(p, 0)) / Channel(sp, 0);
    for (int shift : {8, 16})
      ASSERT_NEAR(Channel(p, shift), t * Channel(sp, shift), 2.0) << std::hex << p;
  }
  EXPECT_GT(full, 100);
}

TEST_F(ShadowText, EmptyTextOrUnusableSurfaceDrawsNothing) {
  Fill(shadowed, 0x123456);
  const std::vector<uint32_t> before = shadowed.Pixels();
  DrawShadowText(kX, kY, kH, kW, "", &shadowed, RGB(255, 255, 255));
  EXPECT_EQ(shadowed.Pixels(), before);
  shadowed.MarkLost();
  DrawShadowText(kX, kY, kH, kW, kText, &shadowed, RGB(255, 255, 255));
  DrawRoundFrame(0, 0, 50, 20, RGB(255, 255, 255), &shadowed);
  shadowed.Restore();
  EXPECT_EQ(shadowed.Pixels(), before);
  DrawShadowText(kX, kY, kH, kW, kText, static_cast<Surface*>(nullptr), RGB(255, 255, 255));
}

TEST(RoundShapes, BoxIsOneSolidRectangleAndFrameIsItsRoundedOutline) {
  Surface s(40, 30);
  Fill(s, 0);
  const COLORREF c = RGB(10, 200, 30);
  const uint32_t cp = ColorToPixel(c);
  FillRoundBox(5, 4, 10, 6, c, &s);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(s.Pixel(x, y) == cp, x >= 5 && x < 15 && y >= 4 && y < 10) << x << "," << y;

  // W = 0: at most a one-pixel column.
  Fill(s, 0);
  FillRoundBox(20, 4, 0, 10, c, &s);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      if (s.Pixel(x, y) != 0) {
        ASSERT_EQ(x, 20);
      }
    }

  Fill(s, 0);
  DrawRoundFrame(2, 3, 30, 20, c, &s);
  EXPECT_EQ(s.Pixel(2, 3), 0u);  // corners are rounded off
  EXPECT_EQ(s.Pixel(31, 22), 0u);
  EXPECT_EQ(s.Pixel(2, 12), cp);   // left edge
  EXPECT_EQ(s.Pixel(31, 12), cp);  // right edge, inside X + W
  EXPECT_EQ(s.Pixel(15, 22), cp);  // bottom edge, inside Y + H
  EXPECT_EQ(s.Pixel(15, 12), 0u);  // hollow
  EXPECT_EQ(s.Pixel(32, 12), 0u);
}
