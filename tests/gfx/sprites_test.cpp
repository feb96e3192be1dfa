// Sprite drawing: clipped colour-keyed blits and pixel-by-pixel rotation into the playfield.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>

#include "gfx/Sprites.h"

using platform::Surface;
using platform::SurfacePtr;

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;
constexpr uint32_t kBack = 0x00202020;

using Changes = std::map<std::pair<int, int>, uint32_t>;

SurfacePtr Screen() {
  auto s = std::make_shared<Surface>(800, 600);
  const TRect all = s->Bounds();
  s->Blt(&all, nullptr, nullptr, platform::BLT_COLORFILL, kBack);
  return s;
}

// Every pixel of the screen that is no longer the background.
Changes ChangesOf(const Surface& s) {
  Changes out;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      if (s.Pixel(x, y) != kBack) out[{x, y}] = s.Pixel(x, y);
  return out;
}

uint32_t Colour(char c) { return 0x00010000u * uint32_t(c) + 0x33; }

// A source picture from rows of letters; '.' is the key colour.
SurfacePtr FromRows(std::initializer_list<const char*> rows) {
  const int h = int(rows.size()), w = int(std::strlen(*rows.begin()));
  auto s = std::make_shared<Surface>(w, h);
  int y = 0;
  for (const char* row : rows) {
    for (int x = 0; x < w; ++x) s->SetPixel(x, y, row[x] == '.' ? KEY_PIXEL : Colour(row[x]));
    ++y;
  }
  s->SetColorKey(KEY_PIXEL);
  return s;
}

// A gun-sized picture with a different colour on every pixel and a keyed outline.
SurfacePtr Gun() {
  auto s = std::make_shared<Surface>(26, 51);
  for (int y = 0; y < 51; ++y)
    for (int x = 0; x < 26; ++x)
      s->SetPixel(x, y,
                  (x + y) % 9 == 0 ? KEY_PIXEL : 0x00400000u | uint32_t(x << 8) | uint32_t(y));
  s->SetColorKey(KEY_PIXEL);
  return s;
}

// ---------------------------------------------------------------------------------------
// DrawSprite

TEST(DrawSprite, ClipsToTheScreenEndingBeforeColumn799AndRow599) {
  // A strip of six 64 x 64 frames; each pixel names its own place, some are key pixels.
  auto strip = std::make_shared<Surface>(384, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 384; ++x)
      strip->SetPixel(x, y, (x + y) % 11 == 0 ? KEY_PIXEL : uint32_t(x << 12) | uint32_t(y + 1));
  strip->SetColorKey(KEY_PIXEL);

  struct Case {
    const char* name;
    TRect src;
    int16_t x, y;
    TRect drawn;  // screen rectangle that shows the sprite (empty: nothing)
  };
  const Case cases[] = {
      {"inside", {64, 0, 128, 64}, 10, 80, {10, 80, 74, 144}},
      {"crosses the right edge", {320, 0, 384, 64}, 760, 100, {760, 100, 799, 164}},
      {"crosses the left edge", {0, 0, 64, 64}, -10, 100, {0, 100, 54, 164}},
      {"crosses the bottom edge", {0, 0, 64, 64}, 100, 560, {100, 560, 164, 599}},
      {"crosses the top edge", {128, 0, 192, 64}, 100, -20, {100, 0, 164, 44}},
      {"ends at column 798", {0, 0, 64, 64}, 735, 0, {735, 0, 799, 64}},
      {"would end at column 799", {0, 0, 64, 64}, 736, 0, {736, 0, 799, 64}},
      {"would end at row 599", {0, 0, 64, 64}, 0, 536, {0, 536, 64, 599}},
      {"wholly off the right", {320, 0, 384, 64}, 900, 100, {}},
      {"wholly off the left", {0, 0, 64, 64}, -64, 100, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = Screen();
    const HRESULT hr = DrawSprite(strip, screen, c.src, c.x, c.y);
    EXPECT_EQ(SUCCEEDED(hr), c.drawn.Width() > 0);
    // Where the sprite's source rectangle would start on screen without clipping.
    const int ox = c.x - c.src.Left, oy = c.y - c.src.Top;
    Changes want;
    for (int y = c.drawn.Top; y < c.drawn.Bottom; ++y)
      for (int x = c.drawn.Left; x < c.drawn.Right; ++x) {
        const uint32_t p = strip->Pixel(x - ox, y - oy);
        if (p != KEY_PIXEL) want[{x, y}] = p;
      }
    EXPECT_EQ(ChangesOf(*screen), want);
  }
}

TEST(DrawSprite, NullSurfaceDrawsNothing) {
  auto screen = Screen();
  SurfacePtr none;
  EXPECT_TRUE(FAILED(DrawSprite(none, screen, {0, 0, 4, 4}, 0, 0)));
  EXPECT_TRUE(FAILED(DrawSprite(Gun(), none, {0, 0, 4, 4}, 0, 0)));
  EXPECT_TRUE(ChangesOf(*screen).empty());
}

// ---------------------------------------------------------------------------------------
// DrawRotated

// One opaque pixel at the centre always lands on (X, Y); where its second copy goes shows
// the fill neighbour chosen for the angle, and the band limits show at the edges.
TEST(DrawRotated, FillNeighbourAndBandLimits) {
  const uint32_t p = Colour('P');
  struct Case {
    const char* name;
    long double angle;
    uint16_t x, y;
    std::vector<std::pair<int, int>> written;
  };
  const Case cases[] = {
      {"0: below", 0.0L, 400, 300, {{400, 300}, {400, 301}}},
      {"just under pi/2: below", kPi / 2 - 0.001L, 400, 300, {{400, 300}, {400, 301}}},
      {"pi/2: right", kPi / 2, 400, 300, {{400, 300}, {401, 300}}},
      {"pi: right", kPi, 400, 300, {{400, 300}, {401, 300}}},
      {"just over pi: below", kPi + 0.001L, 400, 300, {{400, 300}, {400, 301}}},
      {"3 pi/2: right", 3 * kPi / 2, 400, 300, {{400, 300}, {401, 300}}},
      {"7 is 7 - 2 pi: below", 7.0L, 400, 300, {{400, 300}, {400, 301}}},
      {"2 pi is 0: below", 2 * kPi, 400, 300, {{400, 300}, {400, 301}}},
      {"-1 stays -1: below", -1.0L, 400, 300, {{400, 300}, {400, 301}}},
      {"-4 stays -4: below", -4.0L, 400, 300, {{400, 300}, {400, 301}}},
      {"column 0", kPi, 0, 300, {{0, 300}, {1, 300}}},
      {"column 798, neighbour on 799", kPi, 798, 300, {{798, 300}, {799, 300}}},
      {"column 799 is dropped", kPi, 799, 300, {}},
      {"row 71 is dropped", 0.0L, 400, 71, {}},
      {"row 72", 0.0L, 400, 72, {{400, 72}, {400, 73}}},
      {"row 598, neighbour on 599", 0.0L, 400, 598, {{400, 598}, {400, 599}}},
      {"row 599 is dropped", 0.0L, 400, 599, {}},
      {"X 65535 is far right", kPi, 65535, 300, {}},
  };
  auto dot = FromRows({"P"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = Screen();
    DrawRotated(dot, screen, {0, 0}, c.angle, 1, 1, c.x, c.y);
    Changes want;
    for (auto xy : c.written) want[xy] = p;
    EXPECT_EQ(ChangesOf(*screen), want);
    EXPECT_FALSE(screen->IsLocked());
    EXPECT_FALSE(dot->IsLocked());
  }
}

TEST(DrawRotated, AngleOfMoreThanATurnDrawsAsItsRemainder) {
  auto gun = Gun();
  auto a = Screen(), b = Screen();
  DrawRotated(gun, a, {13, 40}, 7.0L, 26, 51, 400, 300);
  DrawRotated(gun, b, {13, 40}, 7.0L - 2 * kPi, 26, 51, 400, 300);
  EXPECT_GT(ChangesOf(*a).size(), 26u * 51u / 2);
  EXPECT_EQ(a->Pixels(), b->Pixels());
}

TEST(DrawRotated, NegativeAngleTurnsByItsOwnSineAndCosine) {
  // The pixel 10 to the right of the centre: turned by -1 it is at
  // (Round(10 cos -1), Round(10 sin -1)) = (5, -8) from the centre, and is drawn at
  // (X, Y) minus that, with its copy one row below.
  auto row = FromRows({"..........Q"});
  auto screen = Screen();
  DrawRotated(row, screen, {0, 0}, -1.0L, 11, 1, 400, 300);
  EXPECT_EQ(ChangesOf(*screen), (Changes{{{395, 308}, Colour('Q')}, {{395, 309}, Colour('Q')}}));
}

TEST(DrawRotated, HalfTurnAboutTheOriginCopiesUprightWideningEachRun) {
  auto src = FromRows({"AA..B.CC",  //
                       ".DDD...E"});
  auto screen = Screen();
  DrawRotated(src, screen, {0, 0}, kPi, 8, 2, 100, 200);
  // Each opaque run grows by one pixel on its right; later pixels win.
  const char* want[] = {"AAA.BBCCC",  //
                        ".DDDD..EE"};
  Changes expected;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 9; ++x)
      if (want[y][x] != '.') expected[{100 + x, 200 + y}] = Colour(want[y][x]);
  EXPECT_EQ(ChangesOf(*screen), expected);
}

TEST(DrawRotated, QuarterTurnAboutTheCentre) {
  // At pi/2 the pixel at offset (dx, dy) from the centre lands dy to the right of and dx
  // above (X - cx, Y - cy) = (299, 299); the copy to its right is covered by the next
  // row's pixel, except after the last row.
  auto src = FromRows({"AB",  //
                       "CD",  //
                       "EF"});
  auto screen = Screen();
  DrawRotated(src, screen, {1, 1}, kPi / 2, 2, 3, 300, 300);
  EXPECT_EQ(ChangesOf(*screen), (Changes{{{298, 300}, Colour('A')},
                                         {{299, 300}, Colour('C')},
                                         {{300, 300}, Colour('E')},
                                         {{301, 300}, Colour('E')},
                                         {{298, 299}, Colour('B')},
                                         {{299, 299}, Colour('D')},
                                         {{300, 299}, Colour('F')},
                                         {{301, 299}, Colour('F')}}));
}

TEST(DrawRotated, X65535IsFarRightNotJustLeftOfTheScreen) {
  // Read as a signed number, 65535 would be -1 and the upright row would start at column 0.
  auto src = FromRows({"ABCD"});
  auto screen = Screen();
  DrawRotated(src, screen, {0, 0}, kPi, 4, 1, 65535, 300);
  EXPECT_TRUE(ChangesOf(*screen).empty());
}

TEST(DrawRotated, NothingPassesTheRightOrBottomEdgeOfTheScreen) {
  // Upright rows placed so that their ends pass column 799 and row 599.
  auto src = FromRows({"ABCD", "EFGH"});
  auto screen = Screen();
  DrawRotated(src, screen, {0, 0}, kPi, 4, 2, 797, 598);
  // clang-format off
  EXPECT_EQ(ChangesOf(*screen), (Changes{{{797, 598}, Colour('A')},
                                         {{798, 598}, Colour('B')},
                                         {{799, 598}, Colour('B')}}));
  // clang-format on
}

TEST(DrawRotatedFrame, DrawsOneFrameOfAStrip) {
  auto strip = FromRows({"AA.BB.CC.",  //
                         "A..B..C.."});
  auto screen = Screen();
  DrawRotatedFrame(strip, screen, {0, 0}, kPi, 3, 0, 3, 2, 100, 100);
  EXPECT_EQ(ChangesOf(*screen), (Changes{{{100, 100}, Colour('B')},
                                         {{101, 100}, Colour('B')},
                                         {{102, 100}, Colour('B')},
                                         {{100, 101}, Colour('B')},
                                         {{101, 101}, Colour('B')}}));
  EXPECT_FALSE(strip->IsLocked());
}

// A surface that cannot be locked, a frame outside its strip or an angle that is not a
// number draws nothing and leaves no lock behind.
TEST(DrawRotated, DrawsNothingWhenItCannotDraw) {
  struct Case {
    const char* name;
    void (*prepare)(Surface& src, Surface& screen);
    long double angle;
    uint16_t frameLeft;
  };
  const Case cases[] = {
      {"screen lost", [](Surface&, Surface& d) { d.MarkLost(); }, 0.5L, 0},
      {"source lost", [](Surface& s, Surface&) { s.MarkLost(); }, 0.5L, 0},
      {"source already locked",
       [](Surface& s, Surface&) {
         platform::LockedRect r;
         s.Lock(nullptr, r);
       },
       0.5L, 0},
      {"frame past the strip", [](Surface&, Surface&) {}, 0.5L, 5},
      {"angle not a number", [](Surface&, Surface&) {}, std::nanl(""), 0},
      {"infinite angle", [](Surface&, Surface&) {}, HUGE_VALL, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto src = FromRows({"ABC", "DEF"});
    auto screen = Screen();
    c.prepare(*src, *screen);
    DrawRotatedFrame(src, screen, {1, 1}, c.angle, c.frameLeft, 0, 3, 2, 400, 300);
    EXPECT_FALSE(screen->IsLocked());
    screen->Restore();
    EXPECT_TRUE(ChangesOf(*screen).empty());
  }
  auto screen = Screen();
  SurfacePtr none;
  DrawRotated(none, screen, {0, 0}, 0.5L, 3, 3, 400, 300);
  DrawRotated(FromRows({"A"}), none, {0, 0}, 0.5L, 1, 1, 400, 300);
  DrawRotated(screen, screen, {0, 0}, 0.5L, 3, 3, 400, 300);
  EXPECT_FALSE(screen->IsLocked());
  EXPECT_TRUE(ChangesOf(*screen).empty());
}

// The pixel-by-pixel rule in plain extended-precision arithmetic, to check the drawing
// against at angles where products land on or next to halves (multiples of pi/12 give
// sines and cosines of 0.5 and within a hair of it).
void ReferenceRotate(const Surface& src, Surface& dest, TPoint c, long double angle, int x, int y) {
  while (angle >= 2 * kPi) angle -= 2 * kPi;
  const long double sn = std::sin(angle), cs = std::cos(angle);
  const bool below = angle < kPi / 2 || (angle > kPi && angle < 3 * kPi / 2);
  for (int j = 0; j < src.Height(); ++j)
    for (int i = 0; i < src.Width(); ++i) {
      const uint32_t p = src.Pixel(i, j);
      if (p == KEY_PIXEL) continue;
      const TPoint d{i - c.X, j - c.Y};
      const int tx = x - (int(RotateX(d, sn, cs)) + c.X), ty = y - (int(RotateY(d, sn, cs)) + c.Y);
      if (tx < 0 || tx > 798 || ty < 72 || ty > 598) continue;
      dest.SetPixel(tx, ty, p);
      dest.SetPixel(tx + (below ? 0 : 1), ty + (below ? 1 : 0), p);
    }
}

TEST(DrawRotated, MatchesTheExactRuleAtEveryTwelfthOfAHalfTurn) {
  auto gun = Gun();
  const TPoint centres[] = {{0, 0}, {13, 40}, {-7, 3}};
  for (const TPoint c : centres)
    for (int k = -24; k <= 60; ++k) {
      const long double angle = k * kPi / 12;
      SCOPED_TRACE("k " + std::to_string(k) + " centre " + std::to_string(c.X));
      auto got = Screen(), want = Screen();
      DrawRotated(gun, got, c, angle, 26, 51, 400, 300);
      ReferenceRotate(*gun, *want, c, angle, 400, 300);
      ASSERT_EQ(got->Pixels(), want->Pixels());
    }
}

TEST(DrawRotated, HugeAngleStillDraws) {
  auto screen = Screen();
  DrawRotated(FromRows({"P"}), screen, {0, 0}, 1e30L, 1, 1, 400, 300);
  EXPECT_EQ(screen->Pixel(400, 300), Colour('P'));
}

// ---------------------------------------------------------------------------------------
// Rotation arithmetic

TEST(Rotate, RoundsHalvesToEven) {
  struct Case {
    TPoint d;
    long double sin, cos;
    int64_t x, y;
  };
  const Case cases[] = {
      {{1, 0}, 0.0L, 0.5L, 0, 0},    // 0.5 -> 0
      {{3, 0}, 0.0L, 0.5L, 2, 0},    // 1.5 -> 2
      {{5, 0}, 0.0L, 0.5L, 2, 0},    // 2.5 -> 2
      {{-3, 0}, 0.0L, 0.5L, -2, 0},  // -1.5 -> -2
      {{0, 5}, 0.5L, 0.0L, -2, 0},   // x: -2.5 -> -2
      {{7, 0}, 0.5L, 0.0L, 0, 4},    // y: 3.5 -> 4
      {{2, 3}, 0.6L, 0.8L, 0, 4},    // 1.6 - 1.8 = -0.2 -> 0; 1.2 + 2.4 = 3.6 -> 4
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RotateX(c.d, c.sin, c.cos), c.x) << c.d.X << "," << c.d.Y;
    EXPECT_EQ(RotateY(c.d, c.sin, c.cos), c.y) << c.d.X << "," << c.d.Y;
  }
  EXPECT_EQ(PointDelta({3, 10}, {1, 15}), (TPoint{-2, 5}));
}

}  // namespace
