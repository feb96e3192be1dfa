// Projectiles: their flight of 20 pixels a frame along their angle, a bomb's spin, each
// kind's damage and hit effect, and the player ship's box that hostile shots must enter.
#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "GameFixture.h"
#include "game/MyShip.h"

namespace {

constexpr double kPi = std::numbers::pi;

class Projectiles : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    SetMap({{1, 0, 0, 150}, {3, 0, 592, 331}});
    Game->Phase = 1;
    Game->Ship->X = 300;  // the ship's box: (300, 510) to (468, 595)
    Tick();
  }
  // A projectile of the kind at (x, y), alone in the first slot of the gun.
  static void Shoot(TGunner& g, uint8_t kind, float x, float y) {
    ClearShots(g);
    PutShot(g, 0, kind, x, y);
  }
};

TEST_F(Projectiles, EachFrameMovesAShotTwentyPixelsAlongItsAngle) {
  struct Row {
    const char* name;
    double angle;
    float dx, dy;
  } rows[] = {
      {"down", 0, 0, 20},
      {"left", kPi / 2, -20, 0},
      {"up", kPi, 0, -20},
      {"right", 3 * kPi / 2, 20, 0},
      {"0.5 radian from down", 0.5, -9.5885f, 17.5517f},  // 20 * (-sin 0.5, cos 0.5)
  };
  for (int kind = 0; kind < 3; ++kind) {
    for (const Row& r : rows) {
      TPulya p(uint8_t(kind), r.angle, 400, 300);
      p.DoFrame(Back());
      EXPECT_NEAR(p.X, 400 + r.dx, 1e-3) << "kind " << kind << " " << r.name;
      EXPECT_NEAR(p.Y, 300 + r.dy, 1e-3) << "kind " << kind << " " << r.name;
      EXPECT_EQ(p.Spin, 0.0f);
    }
  }
  // A bomb stays where it is and spins a tenth of a radian a frame.
  TPulya bomb(3, 0, 400, 300);
  for (int n = 1; n <= 10; ++n) {
    bomb.DoFrame(Back());
    EXPECT_EQ(bomb.X, 400.0f);
    EXPECT_EQ(bomb.Y, 300.0f);
    EXPECT_NEAR(bomb.Spin, 0.1 * n, 1e-5);
  }
  EXPECT_GT(bomb.Spin, 1.0f) << "ten single-precision tenths make a little more than 1";
}

TEST_F(Projectiles, EachKindTakesItsDamageAndLeavesItsEffect) {
  struct Row {
    int kind;
    int damage;
    int effect;
  } rows[] = {
      {0, 2, 1},   // light round: small hit
      {1, 5, 1},   // shell: small hit
      {2, 15, 5},  // heavy shell: heavy hit
      {3, 20, 4},  // bomb: explosion
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("projectile kind " + std::to_string(r.kind));
    // A friendly shot in a unit: the effect goes on the unit.
    TEnemyShip* e = PutEnemy(0, 3, 100, 200);  // 50 hit points
    ASSERT_NE(e, nullptr);
    ClearHits();
    TGunner& mine = *Game->Ship->Guns[0];
    Shoot(mine, uint8_t(r.kind), 150, 220);
    mine.TestShot(0);
    EXPECT_EQ(mine.Shots[0], nullptr);
    EXPECT_EQ(e->HitPoints, 50 - r.damage);
    ASSERT_NE(Game->Hits[0], nullptr);
    EXPECT_EQ(int(Game->Hits[0]->Kind), r.effect);
    EXPECT_EQ(Game->Hits[0]->X, 100);
    EXPECT_EQ(Game->Hits[0]->Y, 200);

    // A hostile one in the ship: the effect goes where the shot was.
    ClearHits();
    Game->Health = 100;
    TGunner& theirs = *e->Gun;
    Shoot(theirs, uint8_t(r.kind), 400, 550);
    theirs.TestShot(0);
    EXPECT_EQ(theirs.Shots[0], nullptr);
    EXPECT_EQ(Game->Health, 100 - r.damage);
    ASSERT_NE(Game->Hits[0], nullptr);
    EXPECT_EQ(int(Game->Hits[0]->Kind), r.effect);
    EXPECT_EQ(Game->Hits[0]->X, 400);
    EXPECT_EQ(Game->Hits[0]->Y, 550);
  }
}

TEST_F(Projectiles, AHostileShotHitsTheShipOnlyStrictlyInsideItsBox) {
  struct Row {
    int x, y;
    bool hits;
  } rows[] = {
      {300, 550, false},                                       // the left edge
      {301, 550, true},  {467, 550, true}, {468, 550, false},  // the right edge: 300 + 168
      {400, 510, false},                                       // the top edge
      {400, 511, true},  {400, 594, true}, {400, 595, false},  // the bottom edge: 510 + 85
  };
  TEnemyShip* e = PutEnemy(0, 0, 300, 300);
  ASSERT_NE(e, nullptr);
  for (const Row& r : rows) {
    ClearHits();
    Game->Health = 100;
    Shoot(*e->Gun, 0, float(r.x), float(r.y));
    e->Gun->TestShot(0);
    EXPECT_EQ(Game->Health, r.hits ? 98 : 100) << r.x << "," << r.y;
  }
}

}  // namespace
