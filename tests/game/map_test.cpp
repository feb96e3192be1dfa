// The map's layouts over the levels, its land and water, and where units may stand.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/Map.h"

namespace {

using MapLayout = GameFixture;

int PresentSidePieces(const TMap& m) {
  return m.Pieces[1].Present + m.Pieces[2].Present + m.Pieces[3].Present;
}

TEST_F(MapLayout, OrdinaryLevelsAlwaysHaveACoastAndThePiecesInTheirBands) {
  for (uint32_t seed = 0; seed < 300; ++seed) {
    delete Game;
    Game = new TGame;
    SeedRandom(seed);
    Game->Level = uint8_t(1 + seed % 2 * 3);  // levels 1 and 4
    Game->Map->Generate();
    const TMap& m = *Game->Map;
    ASSERT_FALSE(m.Pieces[0].Present);
    ASSERT_TRUE(m.Pieces[1].Present || m.Pieces[3].Present) << "seed " << seed;
    ASSERT_LE(PresentSidePieces(m), 2) << "two draws, or one draw and the added coast";
    for (int i = 1; i <= 3; ++i) {
      ASSERT_GE(m.Pieces[i].Y, 72);
      ASSERT_LE(m.Pieces[i].Y, 331);
    }
    EXPECT_EQ(m.Pieces[1].X, 0);
    EXPECT_GE(m.Pieces[2].X, 250);
    EXPECT_LE(m.Pieces[2].X, 329);
    EXPECT_EQ(m.Pieces[3].X, m.Pieces[3].Variant == 1 ? 693 : 592);
    EXPECT_EQ(MaxEnemyIndex, Game->Level);
  }
}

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
          ASSERT_LE(PresentSidePieces(m), 2) << "level 4 starts again from none";
        }
      }
      for (int i = 0; i < 4; ++i) before[i] = m.Pieces[i].Present;
    }
  }
  EXPECT_EQ(MaxEnemyIndex, 4);
}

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
  EXPECT_FALSE(Game->IsLand(400, 40)) << "the band under the top panel is water";
  EXPECT_TRUE(Game->IsLand(-101, 400)) << "outside the water rectangle";
  EXPECT_TRUE(Game->IsLand(858, 400));
  EXPECT_FALSE(Game->IsLand(857, 400));
}

TEST_F(MapLayout, SeaShipsKeepOffTheLandAndLandUnitsOffTheWater) {
  SetMap({{1, 0, 0, 150}});  // left coast: land at x = 0..205, y = 150..318
  TEnemyShip* sea = PutEnemy(0, 0, 400, 300);
  TEnemyShip* land = PutEnemy(1, 4, 10, 200);
  ASSERT_TRUE(sea && land);
  struct Case {
    const TEnemyShip* unit;
    int16_t x, y;
    bool stands;
  } cases[] = {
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
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.unit->CanStandAt(c.x, c.y), c.stands)
        << "kind " << int(c.unit->Kind) << " at " << c.x << "," << c.y;
}

TEST_F(MapLayout, UnitsEnterFromACoastSideAndGiveUpWhenThereIsNoPlace) {
  SetMap({{1, 0, 0, 150}});
  for (int n = 0; n < 50; ++n) {
    TEnemyShip* u = TEnemyShip::Create(4);
    ASSERT_NE(u, nullptr);
    EXPECT_FALSE(u->FacingLeft) << "no right coast: every unit comes from the left";
    EXPECT_EQ(u->X, 2 - 40);
    EXPECT_TRUE(u->CanStandAt(2, u->Y)) << "placed for the column it slides into";
    delete u;
  }
  SetMap({{3, 1, 693, 200}});
  TEnemyShip* u = TEnemyShip::Create(0);
  ASSERT_NE(u, nullptr);
  EXPECT_TRUE(u->FacingLeft);
  EXPECT_EQ(u->X, 790 - 94);
  delete u;

  // No land at all: a land unit has nowhere to stand, and is not made.
  SetMap({});
  EXPECT_EQ(TEnemyShip::Create(5), nullptr);
  u = TEnemyShip::Create(kUnitGunship);
  ASSERT_NE(u, nullptr) << "aircraft need no place";
  EXPECT_EQ(u->Y, 0);
  delete u;
}

}  // namespace
