// The map's layouts over the levels, its land and water, and where units may stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "game/Map.h"

namespace {

using MapLayout = GameFixture;

// Adds the presence flags of side pieces 1 to 3 as 0 or 1 each, so the result is 0 to 3; the
// harbour, piece 0, is never counted.
int PresentSidePieces(const TMap& m) {
  return m.Pieces[1].Present + m.Pieces[2].Present + m.Pieces[3].Present;
}

// Each seed gets a new TGame, so no pieces from an earlier layout carry into this one. The next
// test shows that pieces do stay from level to level.
TEST_F(MapLayout, OrdinaryLevelsAlwaysHaveACoastAndThePiecesInTheirBands) {
  for (uint32_t seed = 0; seed < 300; ++seed) {
    delete Game;
    Game = new TGame;
    SeedRandom(seed);
    // The expression is (seed % 2) * 3, so even seeds give level 1 and odd seeds give level 4.
    Game->Level = uint8_t(1 + seed % 2 * 3);  // levels 1 and 4
    Game->Map->Generate();
    const TMap& m = *Game->Map;
    ASSERT_FALSE(m.Pieces[0].Present);
    ASSERT_TRUE(m.Pieces[1].Present || m.Pieces[3].Present) << "seed " << seed;
    // The coast may be added only when neither coast was drawn, so the count never exceeds two.
    ASSERT_LE(PresentSidePieces(m), 2) << "two draws, or one draw and the added coast";
    for (int i = 1; i <= 3; ++i) {
      ASSERT_GE(m.Pieces[i].Y, 72);
      ASSERT_LE(m.Pieces[i].Y, 331);
    }
    EXPECT_EQ(m.Pieces[1].X, 0);
    EXPECT_GE(m.Pieces[2].X, 250);
    EXPECT_LE(m.Pieces[2].X, 329);
    // Where the right coast sits depends on its variant: variant 1 is at x 693 and the other
    // variant at 592.
    EXPECT_EQ(m.Pieces[3].X, m.Pieces[3].Variant == 1 ? 693 : 592);
    // Below level 10 the last enemy slot equals the level.
    EXPECT_EQ(MaxEnemyIndex, Game->Level);
  }
}

// One Game generates levels 1 to 4 in turn, so each layout starts from the one before it, which
// before[] records.
TEST_F(MapLayout, PiecesStayUntilTheHarbourClearsThem) {
  for (uint32_t seed = 0; seed < 100; ++seed) {
    SeedRandom(seed);
    bool before[4] = {};
    for (int level = 1; level <= 4; ++level) {
      Game->Level = uint8_t(level);
      Game->Map->Generate();
      const TMap& m = *Game->Map;
      if (level == 3) {
        // The harbour alone, across the top.
        ASSERT_TRUE(m.Pieces[0].Present);
        ASSERT_EQ(PresentSidePieces(m), 0);
        EXPECT_EQ(m.Pieces[0].X, 0);
        EXPECT_EQ(m.Pieces[0].Y, 72);
      } else {
        ASSERT_FALSE(m.Pieces[0].Present);
        if (level == 2) {
          for (int i = 1; i <= 3; ++i)
            ASSERT_TRUE(!before[i] || m.Pieces[i].Present) << "level 2 keeps level 1's piece " << i;
        }
        if (level == 4) {
          // The harbour at level 3 cleared every side piece, so level 4 holds only its own draws.
          ASSERT_LE(PresentSidePieces(m), 2) << "level 4 starts again from none";
        }
      }
      for (int i = 0; i < 4; ++i) before[i] = m.Pieces[i].Present;
    }
  }
  // This checks only the last generation in the loop, level 4.
  EXPECT_EQ(MaxEnemyIndex, 4);
}

// The harbour's lower edge is checked column by column against the land test.
TEST_F(MapLayout, TheHarbourIsLandDownToItsLowerEdgeAndWaterBelow) {
  Game->Level = 3;
  Game->Map->Generate();
  EXPECT_EQ(MaxEnemyIndex, 3);
  // The lower edge at a few columns: (0, 148), (271, 147), (522, 220) and (800, 141) of
  // the polygon, 72 lower on the screen.
  struct Case {
    int16_t x, lastLandY;
  } cases[] = {{0, 72 + 147}, {271, 72 + 146}, {540, 72 + 219}, {799, 72 + 140}};
  for (const Case& c : cases) {
    EXPECT_TRUE(Game->IsLand(c.x, 72)) << c.x;
    EXPECT_TRUE(Game->IsLand(c.x, c.lastLandY)) << c.x;
    EXPECT_FALSE(Game->IsLand(c.x, int16_t(c.lastLandY + 2))) << c.x;
  }
  // y = 40 is above the harbour's top at 72 but inside the water rectangle, so it is water.
  EXPECT_FALSE(Game->IsLand(400, 40)) << "the band under the top panel is water";
  // Points outside the water rectangle count as land. The columns -101 and 858 are the first ones
  // outside it, and 857 is the last column inside.
  EXPECT_TRUE(Game->IsLand(-101, 400)) << "outside the water rectangle";
  EXPECT_TRUE(Game->IsLand(858, 400));
  EXPECT_FALSE(Game->IsLand(857, 400));
}

TEST_F(MapLayout, SeaShipsKeepOffTheLandAndLandUnitsOffTheWater) {
  // A sea ship of kind 0 and a land unit of kind 4 are placed on one left coast.
  SetMap({{1, 0, 0, 150}});  // left coast: land at x = 0..205, y = 150..318
  TEnemyShip* sea = PutEnemy(0, 0, 400, 300);
  TEnemyShip* land = PutEnemy(1, 4, 10, 200);
  ASSERT_TRUE(sea && land);
  struct Case {
    const TEnemyShip* unit;
    int16_t x, y;
    bool stands;
  } cases[] = {
      // clang-format off
      {sea, 400, 300, true},   // open water
      {sea, 150, 200, false},  // over the coast
      {sea, 250, 72, true},    // top limit
      {sea, 250, 71, false},
      {sea, 400, 482, true},   // bottom limit
      {sea, 400, 483, false},
      {sea, -95, 420, true},   // -w - 1: just off the left edge
      {sea, -96, 420, false},
      {sea, 801, 420, true},
      {sea, 802, 420, false},
      {land, 10, 200, true},   // wholly on the coast
      {land, 180, 200, false}, // reaches the water
      {land, 10, 140, false},  // above the coast's top
      {land, 400, 300, false}, // in the water
      // clang-format on
  };
  // CanStandAt is asked about each position without moving the unit there, so a single pair of
  // units serves every case.
  for (const Case& c : cases)
    EXPECT_EQ(c.unit->CanStandAt(c.x, c.y), c.stands)
        << "kind " << int(c.unit->Kind) << " at " << c.x << "," << c.y;
}

// Fifty creations from random draws must each pick the left side and a row where the unit can
// stand at column 2.
TEST_F(MapLayout, UnitsEnterFromACoastSideAndGiveUpWhenThereIsNoPlace) {
  SetMap({{1, 0, 0, 150}});
  for (int n = 0; n < 50; ++n) {
    const std::unique_ptr<TEnemyShip> u = TEnemyShip::Create(4);
    ASSERT_NE(u, nullptr);
    EXPECT_FALSE(u->FacingLeft) << "no right coast: every unit comes from the left";
    // The unit starts 40 pixels left of column 2, at x = -38, off the screen.
    EXPECT_EQ(u->X, 2 - 40);
    EXPECT_TRUE(u->CanStandAt(2, u->Y)) << "placed for the column it slides into";
  }
  // With only a right coast of variant 1, units come from the right and start at 790 - 94 = 696.
  SetMap({{3, 1, 693, 200}});
  std::unique_ptr<TEnemyShip> u = TEnemyShip::Create(0);
  ASSERT_NE(u, nullptr);
  EXPECT_TRUE(u->FacingLeft);
  EXPECT_EQ(u->X, 790 - 94);

  // No land at all: a land unit has nowhere to stand, and is not made.
  SetMap({});
  // With no land at all, a land unit of kind 5 finds no row and Create returns null. An aircraft
  // is still made, at Y = 0.
  EXPECT_EQ(TEnemyShip::Create(5), nullptr);
  u = TEnemyShip::Create(kUnitGunship);
  ASSERT_NE(u, nullptr) << "aircraft need no place";
  EXPECT_EQ(u->Y, 0);
}

// The draws at the ends of their ranges: the variants Random(2), the pieces 1 + Random(3)
// twice, the left coast added when neither coast was drawn, the left coast's and the
// island's and the right coast's tops 72 + Random(260), the island's x 250 + Random(80).
TEST_F(MapLayout, ThePiecesLieInTheirRangesAtBothEndsOfTheDraws) {
  // Each row sets the draw mode named by its label, the level, and the expected layout. A -1 skips
  // that variant or coordinate.
  struct Row {
    const char* draws;
    int level;
    bool present[4];
    int variant;                 // of pieces 1..3
    int x1, y1, x2, y2, x3, y3;  // -1: not looked at
  } rows[] = {
      {"lowest", 1, {false, true, false, false}, 0, 0, 72, 250, 72, 592, 72},
      {"highest", 1, {false, false, false, true}, 1, 0, 331, 329, 331, 693, 331},
      {"the island twice", 1, {false, true, true, false}, -1, 0, -1, -1, -1, -1, -1},
      {"lowest", 3, {true, false, false, false}, 0, 0, -1, -1, -1, -1, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.draws) + ", level " + std::to_string(r.level));
    // A new game for each row keeps pieces from an earlier row out of this layout.
    delete Game;
    Game = new TGame;
    Game->Level = uint8_t(r.level);
    // r.draws is a const char*, so it is compared as a std::string; comparing the raw pointers
    // would compare addresses.
    if (r.draws == std::string("lowest")) AllDrawsLowest();
    if (r.draws == std::string("highest")) AllDrawsHighest();
    if (r.draws == std::string("the island twice")) ForceDraws({{3, 1}});
    Game->Map->Generate();
    const TMap& m = *Game->Map;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.Pieces[i].Present, r.present[i]) << "piece " << i;
    if (r.present[0]) {
      EXPECT_EQ(m.Pieces[0].X, 0);
      EXPECT_EQ(m.Pieces[0].Y, 72);
    }
    // want[i - 1] holds the expected x and y of side piece i.
    const int want[3][2] = {{r.x1, r.y1}, {r.x2, r.y2}, {r.x3, r.y3}};
    for (int i = 1; i <= 3; ++i) {
      if (r.variant >= 0) {
        EXPECT_EQ(m.Pieces[i].Variant, r.variant) << "piece " << i;
      }
      if (want[i - 1][0] >= 0) {
        EXPECT_EQ(m.Pieces[i].X, want[i - 1][0]) << "piece " << i;
      }
      if (want[i - 1][1] >= 0) {
        EXPECT_EQ(m.Pieces[i].Y, want[i - 1][1]) << "piece " << i;
      }
    }
  }
}

// The land polygons of the pieces, relative to the piece's top-left corner.
struct Polygon {
  // piece indexes places[] from 0 to 3; variant is 0 or 1.
  int piece, variant;
  std::vector<TPoint> points;
};

// This is an even-odd ray cast. Each edge that crosses the horizontal line at y flips inside when
// the crossing lies to the right of x. The half-open test p.Y > y counts a shared vertex only
// once, and it also keeps the division away from edges where both ends have the same Y.
bool InsidePolygon(const std::vector<TPoint>& p, double x, double y) {
  bool inside = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    if ((p[i].Y > y) == (p[j].Y > y)) continue;
    const double cross = p[j].X + (y - p[j].Y) * (p[i].X - p[j].X) / double(p[i].Y - p[j].Y);
    if (x < cross) inside = !inside;
  }
  return inside;
}

// Each edge is handled as a segment. The point is projected onto the segment's line, t is clamped
// to 0..1, and the distance to that nearest point is taken. For example, (0, 1) against the edge
// (0, 0)–(10, 0) gives t = 0 and a distance of 1.
double DistanceToEdges(const std::vector<TPoint>& p, double x, double y) {
  double best = 1e9;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    const double ax = p[j].X, ay = p[j].Y, bx = p[i].X, by = p[i].Y;
    const double len2 = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
    const double t = std::clamp(((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / len2, 0.0, 1.0);
    best = std::min(best, std::hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay))));
  }
  return best;
}

// Every point of a piece's polygon is land and every point around it is water, except
// within a pixel and a half of an edge, where the region's own rules decide.
TEST_F(MapLayout, EachPieceIsLandExactlyOverItsPolygon) {
  const Polygon polygons[] = {
      {0,
       1,
       {{0, 0},
        {800, 0},
        {800, 141},
        {752, 161},
        {588, 220},
        {522, 220},
        {271, 147},
        {97, 157},
        {0, 148}}},
      {1, 0, {{0, 0}, {191, 83}, {205, 102}, {187, 125}, {95, 150}, {0, 168}}},
      {1,
       1,
       {{0, 0},
        {25, 16},
        {58, 68},
        {68, 126},
        {66, 141},
        {61, 146},
        {49, 148},
        {29, 146},
        {0, 105}}},
      {2,
       0,
       {{28, 4},
        {50, 3},
        {109, 21},
        {155, 57},
        {167, 72},
        {167, 85},
        {146, 95},
        {122, 95},
        {29, 71},
        {20, 14}}},
      {2,
       1,
       {{0, 35},
        {17, 20},
        {89, 0},
        {104, 0},
        {186, 48},
        {197, 63},
        {188, 77},
        {122, 103},
        {94, 102},
        {0, 42}}},
      {3,
       0,
       {{0, 45},
        {9, 25},
        {65, 2},
        {95, 0},
        {207, 44},
        {207, 145},
        {127, 156},
        {99, 156},
        {46, 136}}},
      {3, 1, {{38, 35}, {106, 4}, {106, 112}, {89, 129}, {32, 150}, {8, 151}, {0, 142}, {0, 130}}},
  };
  // These are the top-left corners of pieces 0 to 3. Piece 3's x is replaced below by its
  // variant's coast position.
  const TPoint places[4] = {{0, 72}, {0, 150}, {280, 200}, {0, 200}};
  for (const Polygon& poly : polygons) {
    SCOPED_TRACE("piece " + std::to_string(poly.piece) + " variant " +
                 std::to_string(poly.variant));
    TPoint at = places[poly.piece];
    if (poly.piece == 3) at.X = poly.variant == 1 ? 693 : 592;
    SetMap({{poly.piece, poly.variant, at.X, at.Y}});
    // The scan covers the polygon's points plus 3 pixels on every side, measured from the piece's
    // origin, so some water around the polygon is tested as well.
    int right = 0, bottom = 0, land = 0, wrong = 0;
    for (const TPoint& q : poly.points) {
      right = std::max(right, q.X);
      bottom = std::max(bottom, q.Y);
    }
    for (int y = -3; y <= bottom + 3; ++y)
      for (int x = -3; x <= right + 3; ++x) {
        // Pixels within 1.5 of an edge depend on how the region rounds its edges, so they are
        // skipped.
        if (DistanceToEdges(poly.points, x, y) < 1.5) continue;
        const bool inside = InsidePolygon(poly.points, x, y);
        land += inside;
        const int sx = at.X + x, sy = at.Y + y;
        // At most five failures are printed, but wrong counts every mismatch.
        if (Game->IsLand(int16_t(sx), int16_t(sy)) != inside && ++wrong <= 5)
          ADD_FAILURE() << "(" << sx << ", " << sy << ") should be " << (inside ? "land" : "water");
      }
    // Requiring more than 500 land pixels keeps the check from passing when the scan finds almost
    // no land.
    EXPECT_GT(land, 500);
    EXPECT_EQ(wrong, 0);
  }
}

// The water is the rectangle from (-100, 0) to (858, 600), right and bottom edges outside.
TEST_F(MapLayout, TheWaterIsTheRectangleFromMinus100_0To858_600) {
  // With no pieces, only the water rectangle decides what is land.
  SetMap({});
  struct Row {
    int16_t x, y;
    bool land;
  } rows[] = {
      {-100, 300, false}, {-101, 300, true}, {857, 300, false}, {858, 300, true},
      {400, 0, false},    {400, -1, true},   {400, 599, false}, {400, 600, true},
  };
  for (const Row& r : rows) EXPECT_EQ(Game->IsLand(r.x, r.y), r.land) << r.x << "," << r.y;
}

}  // namespace
