#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/text/FontCache.h"

using platform::Canvas;
using platform::FontSpec;
using platform::Surface;

namespace {

constexpr uint32_t kBg = 0x102030;
constexpr COLORREF kPen = RGB(255, 0, 0);
constexpr COLORREF kBrush = RGB(0, 0, 255);

void Fill(Surface& s, uint32_t pixel) {
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) s.SetPixel(x, y, pixel);
}

// The surface as rows of characters: '.' background, '#' pen colour, 'o' brush colour.
std::vector<std::string> Picture(const Surface& s) {
  std::vector<std::string> rows;
  for (int y = 0; y < s.Height(); ++y) {
    std::string row;
    for (int x = 0; x < s.Width(); ++x) {
      const uint32_t p = s.Pixel(x, y);
      row += p == kBg ? '.' : p == ColorToPixel(kPen) ? '#' : p == ColorToPixel(kBrush) ? 'o' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

FontSpec GameFont(int height, int width, int weight = 400) {
  return {height, width, weight, platform::kGameFace};
}

}  // namespace

// ---- Shapes: which pixels each call covers ----

struct ShapeCase {
  const char* name;
  void (*draw)(Canvas&);
  std::vector<std::string> expected;
};

class CanvasShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(CanvasShapes, CoverTheirPixels) {
  Surface s(10, 8);
  Fill(s, kBg);
  Canvas c(s);
  c.SelectPen(1, kPen);
  c.SelectSolidBrush(kBrush);
  GetParam().draw(c);
  EXPECT_EQ(Picture(s), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CanvasShapes,
    ::testing::Values(
        // clang-format off
        // Right and bottom edges are exclusive: the outline covers x 1..6, y 1..4.
        ShapeCase{"HollowRectangle", [](Canvas& c) { c.SelectHollowBrush(); c.Rectangle(1, 1, 7, 5); },
                  {"..........",
                   ".######...",
                   ".#....#...",
                   ".#....#...",
                   ".######...",
                   "..........",
                   "..........",
                   ".........."}},
        ShapeCase{"FilledRectangle", [](Canvas& c) { c.Rectangle(1, 1, 7, 5); },
                  {"..........",
                   ".######...",
                   ".#oooo#...",
                   ".#oooo#...",
                   ".######...",
                   "..........",
                   "..........",
                   ".........."}},
        // Without a pen the filled figure is a pixel smaller to the right and below.
        ShapeCase{"NoPen", [](Canvas& c) { c.SelectNullPen(); c.Rectangle(1, 1, 7, 5); },
                  {"..........",
                   ".ooooo....",
                   ".ooooo....",
                   ".ooooo....",
                   "..........",
                   "..........",
                   "..........",
                   ".........."}},
        // Corners of a 5 x 5 ellipse cut the corner pixels.
        ShapeCase{"RoundFrame", [](Canvas& c) { c.SelectHollowBrush(); c.RoundRect(1, 1, 9, 7, 5, 5); },
                  {"..........",
                   "..######..",
                   ".#......#.",
                   ".#......#.",
                   ".#......#.",
                   ".#......#.",
                   "..######..",
                   ".........."}},
        // A 1 x 1 ellipse rounds nothing.
        ShapeCase{"BarelyRoundBox", [](Canvas& c) { c.RoundRect(1, 1, 5, 4, 1, 1); },
                  {"..........",
                   ".####.....",
                   ".#oo#.....",
                   ".####.....",
                   "..........",
                   "..........",
                   "..........",
                   ".........."}},
        // A 2-pixel pen widens a one-row rectangle into a two-row line, one pixel up and left.
        ShapeCase{"WidePenUnderline", [](Canvas& c) { c.SelectHollowBrush(); c.SelectPen(2, kPen); c.Rectangle(3, 5, 8, 6); },
                  {"..........",
                   "..........",
                   "..........",
                   "..........",
                   "..######..",
                   "..######..",
                   "..........",
                   ".........."}},
        // Lines stop before their end point; the next line starts there.
        ShapeCase{"Lines", [](Canvas& c) { c.MoveTo(1, 1); c.LineTo(6, 1); c.LineTo(6, 4); c.MoveTo(1, 6); c.LineTo(4, 3); },
                  {"..........",
                   ".######...",
                   "......#...",
                   "......#...",
                   "...#......",
                   "..#.......",
                   ".#........",
                   ".........."}},
        // A 3-pixel pen draws a 3-pixel wide line centred on the path.
        ShapeCase{"WideLine", [](Canvas& c) { c.SelectPen(3, kPen); c.MoveTo(4, 1); c.LineTo(4, 5); },
                  {"...###....",
                   "...###....",
                   "...###....",
                   "...###....",
                   "...###....",
                   "...###....",
                   "..........",
                   ".........."}},
        // Shapes are clipped at the surface's edges.
        ShapeCase{"Clipped", [](Canvas& c) { c.Rectangle(-3, 6, 3, 12); },
                  {"..........",
                   "..........",
                   "..........",
                   "..........",
                   "..........",
                   "..........",
                   "###.......",
                   "oo#......."}}),
    // clang-format on
    [](const auto& info) { return std::string(info.param.name); });

// ---- Text ----

class CanvasText : public ::testing::Test {
 protected:
  void SetUp() override { Fill(s, kBg); }
  Surface s{300, 80};
  int Changed() const {
    int n = 0;
    for (uint32_t p : s.Pixels()) n += p != kBg;
    return n;
  }
};

TEST_F(CanvasText, CellHeightIsTheHeightAskedFor) {
  for (int height : {16, 32, 46}) {
    const TSize e = Canvas::MeasureText(GameFont(height, 0), "Hello");
    EXPECT_EQ(e.cy, height) << height;
  }
}

TEST_F(CanvasText, WidthScalesTheGlyphsAndBoldWidensThem) {
  const std::string text = "the quick brown fox jumps over";
  const int narrow = Canvas::MeasureText(GameFont(32, 10), text).cx;
  const int wide = Canvas::MeasureText(GameFont(32, 20), text).cx;
  EXPECT_NEAR(double(wide) / narrow, 2.0, 0.15);
  // The average character width is the one asked for, give or take the face's own average.
  EXPECT_NEAR(double(wide) / double(text.size()), 20.0, 6.0);
  // Above the face's own weight the strokes (and advances) grow.
  EXPECT_GT(Canvas::MeasureText(GameFont(32, 20, 800), text).cx, wide);
}

TEST_F(CanvasText, GameFaceOrItsSubstituteIsUsed) {
  const std::string family = platform::text::ResolvedFontFamily(platform::kGameFace, 800);
  EXPECT_TRUE(family == "Cranberry Cyr" || family == "Leckerli One") << family;
}

TEST_F(CanvasText, AnyFaceDrawsSomething) {
  Canvas c(s);
  c.SelectFont({30, 0, 400, "No Such Face At All"});
  c.SetTextColor(RGB(255, 255, 255));
  c.TextOut(5, 5, "Abc");
  EXPECT_GT(Changed(), 50);
}

TEST_F(CanvasText, GlyphsAreBlendedOverTheBackgroundInsideTheirCell) {
  Canvas c(s);
  c.SelectFont(GameFont(40, 18, 800));
  c.SetTextColor(RGB(255, 255, 255));
  const int x = 20, y = 10;
  c.TextOut(x, y, "Korvane");
  const TSize e = c.TextExtent("Korvane");
  int solid = 0, partial = 0;
  for (int py = 0; py < s.Height(); ++py) {
    for (int px = 0; px < s.Width(); ++px) {
      const uint32_t p = s.Pixel(px, py);
      if (p == kBg) continue;
      EXPECT_TRUE(px >= x - 4 && px < x + e.cx + 4 && py >= y && py < y + e.cy) << px << "," << py;
      if (p == 0xFFFFFF) {
        ++solid;
        continue;
      }
      ++partial;
      // An edge pixel lies the same fraction of the way from the background to white in
      // every channel.
      double lo = 1, hi = 0;
      for (int shift : {0, 8, 16}) {
        const int b = int((kBg >> shift) & 0xFF), v = int((p >> shift) & 0xFF);
        const double t = double(v - b) / (255 - b);
        lo = std::min(lo, t);
        hi = std::max(hi, t);
      }
      EXPECT_LT(hi - lo, 0.01) << std::hex << p;
    }
  }
  EXPECT_GT(solid, 100);   // the strokes themselves
  EXPECT_GT(partial, 50);  // anti-aliased edges
}

TEST_F(CanvasText, TextIsClippedAtTheSurfaceEdges) {
  Canvas c(s);
  c.SelectFont(GameFont(60, 30, 800));
  c.SetTextColor(RGB(255, 255, 255));
  c.TextOut(-25, -20, "WWWW");
  c.TextOut(270, 50, "WWWW");
  EXPECT_GT(Changed(), 0);
}

TEST_F(CanvasText, NothingIsDrawnOnALostOrLockedSurface) {
  for (bool lost : {true, false}) {
    Surface t(100, 50);
    Fill(t, kBg);
    platform::LockedRect lock;
    if (lost)
      t.MarkLost();
    else
      ASSERT_EQ(t.Lock(nullptr, lock), DD_OK);
    Canvas c(t);
    EXPECT_FALSE(c.Ok());
    c.SelectFont(GameFont(30, 12));
    c.SetTextColor(RGB(255, 255, 255));
    c.TextOut(5, 5, "Lost");
    c.Rectangle(0, 0, 100, 50);
    EXPECT_EQ(c.TextExtent("Lost"), (TSize{0, 0}));
    if (!lost) t.Unlock();
    t.Restore();
    for (uint32_t p : t.Pixels()) ASSERT_EQ(p, kBg) << (lost ? "lost" : "locked");
  }
}

// Many sizes in a long session: the font cache stays bounded, and a font dropped from it
// draws exactly the same when it is needed again.
TEST_F(CanvasText, FontCacheIsBoundedAndRebuildsTheSameGlyphs) {
  auto draw = [](Surface& t) {
    Fill(t, kBg);
    Canvas c(t);
    c.SelectFont(GameFont(33, 14, 800));
    c.SetTextColor(RGB(200, 100, 50));
    c.TextOut(3, 3, "Level 12");
  };
  Surface first(200, 50), again(200, 50);
  draw(first);
  for (int h = 10; h < 10 + int(platform::text::kMaxCachedFonts) * 2; ++h)
    Canvas::MeasureText(GameFont(h, 7), "x");
  EXPECT_LE(platform::text::CachedFontCount(), platform::text::kMaxCachedFonts);
  draw(again);
  EXPECT_EQ(first.Pixels(), again.Pixels());
}
