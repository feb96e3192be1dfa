// Regions: the pixel rule of rectangles and polygons, checked pixel by pixel against a
// plain ray-casting test on the map's own land polygons, and the rectangle test, offset
// and difference that the map's water region is made of.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "gfx/PackSizes.h"
#include "platform/Region.h"

namespace {

using platform::Region;

// Pixel (x, y) is inside when a ray from its centre (x + 0.5, y + 0.5) to the right crosses
// the outline an odd number of times; a crossing exactly at the centre is not to its right.
bool CentreInside(const std::vector<TPoint>& poly, int x, int y) {
  bool inside = false;
  for (size_t i = 0; i < poly.size(); ++i) {
    TPoint a = poly[i], b = poly[(i + 1) % poly.size()];
    if (a.Y == b.Y) continue;
    if (a.Y > b.Y) std::swap(a, b);
    if (y < a.Y || y >= b.Y) continue;
    // Crossing at X = a.X + (y + 0.5 - a.Y) (b.X - a.X) / (b.Y - a.Y); right of the centre
    // when 2 X d > (2 x + 1) d, all in integers.
    const int64_t d = b.Y - a.Y, t = 2 * int64_t(y - a.Y) + 1;
    if (2 * int64_t(a.X) * d + t * (b.X - a.X) > (2 * int64_t(x) + 1) * d) inside = !inside;
  }
  return inside;
}

std::vector<TPoint> MapPolygon(int i, int dx = 0, int dy = 0) {
  std::vector<TPoint> p;
  for (int k = 0; k < kMapPolygons[i].Count; ++k)
    p.push_back({kMapPolygons[i].Points[k].X + dx, kMapPolygons[i].Points[k].Y + dy});
  return p;
}

TEST(Region, MapPolygonsHoldExactlyThePixelsWhoseCentresAreInside) {
  for (int i = 0; i < kMapPieceCount; ++i) {
    const std::vector<TPoint> poly = MapPolygon(i);
    const Region r = Region::FromPolygon(poly);
    int64_t area = 0;
    for (int y = -3; y < 230; ++y)
      for (int x = -3; x < 810; ++x) {
        const bool want = CentreInside(poly, x, y);
        area += want;
        ASSERT_EQ(r.ContainsPoint(x, y), want) << "polygon " << i << " pixel " << x << "," << y;
      }
    EXPECT_EQ(r.Area(), area) << "polygon " << i;
    EXPECT_GT(area, 1000) << "polygon " << i;
  }
}

TEST(Region, RectangleHoldsItsLeftAndTopEdgesButNotItsRightAndBottomOnes) {
  const Region r = Region::FromRect(10, 20, 30, 40);
  struct Case {
    int x, y;
    bool in;
  } cases[] = {
      {10, 20, true},   // top-left corner pixel
      {29, 39, true},   // last pixel before the right and bottom edges
      {30, 20, false},  // on the right edge
      {10, 40, false},  // on the bottom edge
      {9, 25, false},   // left of the left edge
      {15, 19, false},  // above the top edge
  };
  for (const Case& c : cases) EXPECT_EQ(r.ContainsPoint(c.x, c.y), c.in) << c.x << "," << c.y;
  EXPECT_EQ(r.Area(), 400);
  EXPECT_TRUE(Region::FromRect(5, 5, 5, 9).Empty()) << "zero width";
  EXPECT_TRUE(Region::FromRect(5, 9, 8, 2).Empty()) << "bottom above top";
}

TEST(Region, MeetsRectWhenAnyPixelOfTheRectangleIsInTheRegion) {
  const Region r = Region::FromRect(10, 20, 30, 40);
  struct Case {
    TRect rect;
    bool meets;
  } cases[] = {
      {{0, 0, 11, 21}, true},     // shares only the region's first pixel
      {{30, 20, 40, 40}, false},  // starts on the region's right edge
      {{0, 20, 10, 40}, false},   // ends on the region's left edge (exclusive)
      {{10, 40, 30, 50}, false},  // starts on the region's bottom edge
      {{15, 25, 16, 26}, true},   // one pixel inside
      {{0, 0, 100, 100}, true},   // holds the whole region
      {{15, 25, 15, 30}, false},  // empty rectangle inside the region
  };
  for (const Case& c : cases)
    EXPECT_EQ(r.MeetsRect(c.rect), c.meets)
        << c.rect.Left << "," << c.rect.Top << "," << c.rect.Right << "," << c.rect.Bottom;
}

// Two polygons that share an edge split the pixels along it between them: none is in
// both, none is lost. Diagonals of several slopes put centres exactly on the shared edge.
TEST(Region, PolygonsSharingAnEdgeTileThePlaneWithoutOverlapOrGap) {
  struct Case {
    std::vector<TPoint> a, b;
    int64_t area;
  } cases[] = {
      {{{0, 0}, {4, 4}, {0, 4}}, {{0, 0}, {4, 0}, {4, 4}}, 16},          // 45 degrees
      {{{0, 0}, {6, 2}, {6, 8}, {0, 8}}, {{0, 0}, {6, 0}, {6, 2}}, 48},  // shallow
      {{{3, 0}, {9, 12}, {0, 12}, {0, 0}}, {{3, 0}, {9, 0}, {9, 12}}, 108},
  };
  for (const Case& c : cases) {
    const Region a = Region::FromPolygon(c.a), b = Region::FromPolygon(c.b);
    int64_t covered = 0;
    for (int y = -1; y < 14; ++y)
      for (int x = -1; x < 11; ++x) {
        const bool inA = a.ContainsPoint(x, y), inB = b.ContainsPoint(x, y);
        ASSERT_FALSE(inA && inB) << x << "," << y;
        covered += inA || inB;
      }
    EXPECT_EQ(covered, c.area);
  }
}

TEST(Region, EvenOddFillLeavesTheInnerLoopOfASelfCrossingOutlineEmpty) {
  // A square drawn twice around: the ring between the loops is held, the middle is not.
  const std::vector<TPoint> twice = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0},
                                     {3, 3}, {3, 7},  {7, 7},   {7, 3},  {3, 3}};
  const Region r = Region::FromPolygon(twice);
  EXPECT_TRUE(r.ContainsPoint(1, 1));
  EXPECT_FALSE(r.ContainsPoint(5, 5));
  EXPECT_EQ(r.Area(), 100 - 16);
  EXPECT_TRUE(Region::FromPolygon(std::vector<TPoint>{{0, 0}, {5, 5}}).Empty());
}

// The map's water: a wide rectangle minus moved land polygons. Point and rectangle tests
// against a pixel-by-pixel reference over many rectangles of unit sizes.
TEST(Region, WaterMinusMovedLandAnswersLikeThePixelReference) {
  struct Piece {
    int polygon, x, y;
  } pieces[] = {{1, 0, 150}, {3, 290, 96}, {5, 592, 331}};
  Region water = Region::FromRect(-100, 0, 858, 600);
  std::vector<std::vector<TPoint>> land;
  for (const Piece& p : pieces) {
    Region r = Region::FromPolygon(MapPolygon(p.polygon));
    r.Offset(p.x, p.y);
    water = Region::Difference(water, r);
    land.push_back(MapPolygon(p.polygon, p.x, p.y));
  }
  auto isWater = [&](int x, int y) {
    if (x < -100 || x >= 858 || y < 0 || y >= 600) return false;
    for (const auto& poly : land)
      if (CentreInside(poly, x, y)) return false;
    return true;
  };
  for (int y = 0; y < 600; y += 3)
    for (int x = -110; x < 870; x += 1)
      ASSERT_EQ(water.ContainsPoint(x, y), isWater(x, y)) << x << "," << y;

  std::mt19937 rng(7);
  int met = 0, missed = 0;
  for (int n = 0; n < 3000; ++n) {
    const int w = 1 + int(rng() % 190), h = 1 + int(rng() % 60);
    const int x = -120 + int(rng() % 1000), y = int(rng() % 620) - 10;
    bool want = false;
    for (int yy = y; yy < y + h && !want; ++yy)
      for (int xx = x; xx < x + w && !want; ++xx) want = !isWater(xx, yy);
    // The question the placement asks: does a unit's box meet land, that is, is any of its
    // pixels outside the water?
    const TRect box{x, y, x + w, y + h};
    const Region boxRegion = Region::FromRect(box);
    const bool meetsLand = !Region::Difference(boxRegion, water).Empty();
    ASSERT_EQ(meetsLand, want) << x << "," << y << " " << w << "x" << h;
    bool wantWater = false;
    for (int yy = y; yy < y + h && !wantWater; ++yy)
      for (int xx = x; xx < x + w && !wantWater; ++xx) wantWater = isWater(xx, yy);
    ASSERT_EQ(water.MeetsRect(box), wantWater);
    (wantWater ? met : missed)++;
  }
  EXPECT_GT(met, 100);
  EXPECT_GT(missed, 10) << "some rectangles lie wholly on land or off the water";
}

TEST(Region, OffsetMovesEveryPixel) {
  Region r = Region::FromPolygon(MapPolygon(6));
  const int64_t area = r.Area();
  r.Offset(693, 200);
  EXPECT_EQ(r.Area(), area);
  const std::vector<TPoint> moved = MapPolygon(6, 693, 200);
  for (int y = 190; y < 360; ++y)
    for (int x = 680; x < 810; ++x) ASSERT_EQ(r.ContainsPoint(x, y), CentreInside(moved, x, y));
  EXPECT_EQ(r.Bounds().Right, 693 + 106);
}

}  // namespace
