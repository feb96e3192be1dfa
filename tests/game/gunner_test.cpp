// Guns and their projectiles: what a shot hits and when, bombs bursting, the reload, the
// weapons' volleys, the player's controls, the angle limits and the resting guns' drift.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "GameFixture.h"
#include "RuleTables.h"
#include "audio/Sound.h"
#include "game/Gunner.h"
#include "game/Hit.h"
#include "game/MyShip.h"
#include "game/Pulya.h"

namespace {

class Guns : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // Left coast at (0, 150), right coast at (592, 331).
    SetMap({{1, 0, 0, 150}, {3, 0, 592, 331}});
    Game->Phase = 1;
    Tick();
  }
  TGunner& PlayerGun(int i) { return *Game->Ship->Guns[i]; }
  // A projectile of the kind at (x, y) in the first slot of gun g.
  void Shoot(TGunner& g, uint8_t kind, float x, float y) {
    g.Shots[0] = std::make_unique<TPulya>(kind, std::numbers::pi, 0, 0);
    g.Shots[0]->X = x;
    g.Shots[0]->Y = y;
  }
  void FillEffects() {
    for (int i = 0; i < 20; ++i)
      if (!Game->Hits[i]) Game->Hits[i] = std::make_unique<THit>(kHitSmall, 0, 0);
  }
};

TEST_F(Guns, AFriendlyShotHitsOnlyStrictlyInsideAUnitsBox) {
  struct Case {
    float x, y;
    bool hits;
  } cases[] = {
      // clang-format off
      {100, 210, false},    // on the left edge
      {101, 210, true},     // first column inside
      {193, 210, true},     // last column inside
      {194, 210, false},    // on the right edge (100 + 94)
      {150, 200, false},    // on the top edge
      {150, 201, true},
      {150, 228, true},
      {150, 229, false},    // on the bottom edge (200 + 29)
      {100.5f, 210, false}, // rounds half to even: 100, the edge
      {101.5f, 210, true},  // rounds to 102
      // clang-format on
  };
  for (const Case& c : cases) {
    TEnemyShip* e = PutEnemy(0, 0, 100, 200);
    ASSERT_NE(e, nullptr);
    Shoot(PlayerGun(0), 0, c.x, c.y);
    PlayerGun(0).TestShot(0);
    EXPECT_EQ(e->HitPoints, c.hits ? 8 : 10) << c.x << "," << c.y;
    EXPECT_EQ(PlayerGun(0).Shots[0] == nullptr, c.hits) << c.x << "," << c.y;
    for (std::unique_ptr<THit>& h : Game->Hits) h.reset();
  }
}

TEST_F(Guns, AShotHitsTheFirstUnitInSlotOrderAndNeverTheCarrier) {
  TEnemyShip* carrier = PutEnemy(0, kUnitSupplyCarrier, 120, 180);
  TEnemyShip* first = PutEnemy(2, 1, 100, 200);
  TEnemyShip* second = PutEnemy(6, 0, 110, 190);
  ASSERT_TRUE(carrier && first && second);
  Shoot(PlayerGun(2), 2, 150, 210);
  PlayerGun(2).TestShot(0);
  EXPECT_EQ(carrier->HitPoints, 15);
  EXPECT_EQ(first->HitPoints, 0) << "a heavy shell takes 15";
  EXPECT_EQ(second->HitPoints, 10);
  ASSERT_NE(Game->Hits[0], nullptr);
  EXPECT_EQ(Game->Hits[0]->Kind, kHitHeavy);
  EXPECT_EQ(Game->Hits[0]->X, 100) << "the effect is placed on the unit, not the shot";
  EXPECT_EQ(Game->Hits[0]->Y, 200);
}

TEST_F(Guns, HitsAndBurstsWaitWhileEveryEffectSlotIsBusy) {
  Game->Ship->X = 300;
  TEnemyShip* e = PutEnemy(0, 3, 300, 200);
  ASSERT_NE(e, nullptr);
  FillEffects();
  Shoot(PlayerGun(0), 0, 350, 220);
  PlayerGun(0).TestShot(0);
  EXPECT_EQ(e->HitPoints, 50) << "no effect slot: no hit";
  ASSERT_NE(PlayerGun(0).Shots[0], nullptr) << "the shot flies on";

  // A hostile shot on the ship and a bomb that has come down wait the same way.
  TGunner& enemyGun = *e->Gun;
  Shoot(enemyGun, 1, 400, 550);
  enemyGun.TestShot(0);
  EXPECT_EQ(Game->Health, 100);
  Shoot(PlayerGun(1), kBombShot, 400, 300);
  PlayerGun(1).Shots[0]->Spin = 1.5f;
  PlayerGun(1).TestShot(0);
  ASSERT_NE(PlayerGun(1).Shots[0], nullptr);

  Game->Hits[4].reset();
  PlayerGun(0).TestShot(0);
  EXPECT_EQ(e->HitPoints, 48);
  EXPECT_EQ(Game->Hits[4]->Kind, kHitSmall);
}

TEST_F(Guns, HostileHitsOnTheShipNeverWrapHealthBackToPositive) {
  Game->Ship->X = 300;
  TEnemyShip* e = PutEnemy(0, kUnitBomber, 350, 300);
  ASSERT_NE(e, nullptr);
  TGunner& g = *e->Gun;
  Shoot(g, 1, 400, 550);
  g.TestShot(0);
  EXPECT_EQ(Game->Health, 95);
  ASSERT_NE(Game->Hits[0], nullptr);
  EXPECT_EQ(Game->Hits[0]->X, 400) << "a hit on the ship is placed at the shot";
  EXPECT_EQ(Game->Hits[0]->Y, 550);

  // A bomb lying in the ship's box hits at once, before it could burst.
  for (int n = 0; n < 12; ++n) {
    Shoot(g, kBombShot, 420, 560);
    g.TestShot(0);
    EXPECT_EQ(g.Shots[0], nullptr);
  }
  EXPECT_EQ(Game->Health, -128) << "95 - 240 stops at the lowest value instead of wrapping";
  Frames();
  EXPECT_EQ(Game->Lives, 2) << "and the ship is destroyed";
}

TEST_F(Guns, ABombIsDrawnTenTimesThenBurstsOnLandOrWater) {
  struct Case {
    float x, y;
    uint8_t effect;
  } cases[] = {
      {74, 314, kHitDirt},     // in the water, but (50, 250) lies on the left coast
      {100, 210, kHitSplash},  // on the coast, but (76, 146) lies in the water above it
      {500, 400, kHitSplash},  // open water
  };
  for (const Case& c : cases) {
    TGunner& g = PlayerGun(2);
    Shoot(g, kBombShot, c.x, c.y);
    for (int n = 0; n < 10; ++n) {
      g.DoFrame(Back(), false);
      ASSERT_NE(g.Shots[0], nullptr) << "draw " << n + 1;
    }
    g.DoFrame(Back(), false);
    EXPECT_EQ(g.Shots[0], nullptr) << "bursts at the eleventh test";
    ASSERT_NE(Game->Hits[0], nullptr);
    EXPECT_EQ(Game->Hits[0]->Kind, c.effect);
    EXPECT_EQ(Game->Hits[0]->X, int16_t(c.x) - 24);
    EXPECT_EQ(Game->Hits[0]->Y, int16_t(c.y) - 64);
    Game->Hits[0].reset();
  }
}

TEST_F(Guns, ShotsLeavingThePlayfieldAreRemovedBeforeTheyAreDrawn) {
  struct Case {
    float x, y;
    bool stays;
  } cases[] = {
      {400, 72, true}, {400, 71.9f, false}, {400, 598, true}, {400, 598.1f, false},
      {-5, 300, true}, {-5.1f, 300, false}, {802, 300, true}, {802.1f, 300, false},
  };
  for (const Case& c : cases) {
    Shoot(PlayerGun(0), 0, c.x, c.y);
    PlayerGun(0).TestShot(0);
    EXPECT_EQ(PlayerGun(0).Shots[0] != nullptr, c.stays) << c.x << "," << c.y;
  }
}

TEST_F(Guns, AGunFiresOnlyWhenMoreThanItsReloadHasPassed) {
  for (int kind = 0; kind < 10; ++kind) {
    const uint32_t reload = kGunKindRules[kind].reloadMs;
    int16_t x = 300, y = 300;
    TGunner g(uint8_t(kind), kWeaponRounds, x, y, 20, 30, 20, 16, 32, -10, 10, true);
    const uint32_t t = clock->TickCount();
    EXPECT_TRUE(g.Fire(false, Back())) << "kind " << kind;
    clock->Set(t + reload);
    EXPECT_FALSE(g.Fire(false, Back())) << "kind " << kind << ": exactly the reload";
    clock->Set(t + reload + 1);
    EXPECT_TRUE(g.Fire(false, Back())) << "kind " << kind << ": one ms more";
    EXPECT_EQ(g.LastShot, t + reload + 1);
    clock->Set(t + 2 * reload + 1);
    EXPECT_FALSE(g.Fire(false, Back()))
        << "kind " << kind << ": the reload counts from the last shot";
  }
}

TEST_F(Guns, EachWeaponFiresItsVolleyFromTheMuzzle) {
  Game->Ship->X = 100;
  TGunner& g = PlayerGun(0);
  g.Angle = std::numbers::pi;
  // Pointing up: the muzzle is the mount minus the start correction, 60 pixels higher.
  ASSERT_TRUE(g.Fire(false, Back()));
  EXPECT_EQ(g.MuzzleX, 100 + 94 - 5);
  EXPECT_EQ(g.MuzzleY, 510 + 53 - 20 - 60);

  struct Case {
    uint8_t weapon;
    int sound;
    std::vector<double> angles;  // of the projectiles, in slot order, relative to Angle
    uint8_t kind;
  } cases[] = {
      {kWeaponRounds, 3, {0}, 0},
      {kWeaponShell, 4, {0}, 1},
      {kWeaponShellPair, 4, {0, 0}, 1},
      {kWeaponHeavy, 4, {0}, 2},
      {kWeaponHeavyFan, 4, {0, -0.5, 0.5}, 2},
      {kWeaponBomb, 5, {}, kBombShot},
      {kWeaponBombPair, 5, {}, kBombShot},
  };
  for (const Case& c : cases) {
    int16_t x = 300, y = 300;
    TGunner gun(1, c.weapon, x, y, 20, 30, 20, 26, 47, -10, 10, true);
    gun.Angle = 2.0;
    const uint32_t sounds = SoundPlayCount(c.sound);
    ASSERT_TRUE(gun.Fire(false, Back()));
    EXPECT_EQ(SoundPlayCount(c.sound), sounds + 1)
        << "one sound per volley, weapon " << int(c.weapon);
    if (c.weapon == kWeaponBomb) {
      ASSERT_NE(gun.Shots[0], nullptr);
      EXPECT_EQ(gun.Shots[0]->Angle, 0);
      EXPECT_EQ(gun.Shots[0]->X, gun.MuzzleX);
      continue;
    }
    if (c.weapon == kWeaponBombPair) {
      ASSERT_TRUE(gun.Shots[0] && gun.Shots[1]);
      EXPECT_EQ(gun.Shots[0]->X, gun.MuzzleX - 50);
      EXPECT_EQ(gun.Shots[1]->X, gun.MuzzleX - 150);
      EXPECT_EQ(gun.Shots[1]->Y, gun.MuzzleY - 80);
      continue;
    }
    EXPECT_EQ(ShotCount(gun), int(c.angles.size())) << "weapon " << int(c.weapon);
    for (size_t i = 0; i < c.angles.size(); ++i) {
      ASSERT_NE(gun.Shots[i], nullptr);
      EXPECT_DOUBLE_EQ(gun.Shots[i]->Angle, 2.0 + c.angles[i]);
      EXPECT_EQ(gun.Shots[i]->Kind, c.kind);
    }
    if (c.weapon == kWeaponShellPair) {
      // The second shell leaves from the muzzle turned 0.2 radian further.
      const double a = 2.2 + std::numbers::pi / 2;
      EXPECT_EQ(gun.Shots[1]->X, 300 + 20 - 10 + std::lrint(std::cos(a) * 70));
      EXPECT_EQ(gun.Shots[1]->Y, 300 + 30 - 32 + std::lrint(std::sin(a) * 70));
    }
  }

  // A full gun still fires (and uses up the shot) but makes no projectile and no sound.
  int16_t x = 300, y = 300;
  TGunner full(0, kWeaponRounds, x, y, 0, 0, 0, 16, 32, -10, 10, true);
  for (std::unique_ptr<TPulya>& p : full.Shots) p = std::make_unique<TPulya>(0, 0, 300, 300);
  const uint32_t sounds = SoundPlayCount(3);
  EXPECT_TRUE(full.Fire(false, Back()));
  EXPECT_EQ(SoundPlayCount(3), sounds);
}

TEST_F(Guns, HoldingFireUsesAmmunitionOnlyForShotsTaken) {
  Game->Weapon = 1;
  Game->Ammo[1] = 3;
  Key(DIK_RCONTROL, true);
  int frames = 0;
  while (Game->Ammo[1] > 0 && frames < 200) {
    Frames();
    ++frames;
  }
  EXPECT_EQ(Game->Ammo[1], 0);
  // Three shells 400 ms apart: the first at once, the third after more than 800 ms.
  EXPECT_GT(frames, 800 / 16);
  EXPECT_LT(frames, 900 / 15);
  Frames();
  EXPECT_EQ(Game->Weapon, 0) << "the empty weapon gives way to weapon 0";
}

TEST_F(Guns, ControlsMoveTheShipAndTurnOnlyTheActiveGunWithinItsLimits) {
  Game->Ship->X = 300;
  Key(DIK_LEFT, true);
  Frames();
  EXPECT_EQ(Game->Ship->X, 294);
  form->FMouse->Motion(5, 0);
  Frames();
  EXPECT_EQ(Game->Ship->X, 294) << "mouse right and the left key cancel";
  Key(DIK_LEFT, false);

  // Up turns the active gun by 0.03 a frame up to 4.6 and no further.
  Game->Weapon = 3;
  Game->Ammo[3] = 5;
  Game->Ship->Guns[0]->Angle = 4.0;
  Game->Ship->Guns[1]->Angle = 2.0;
  Key(DIK_UP, true);
  Frames(60);
  EXPECT_DOUBLE_EQ(Game->Ship->Guns[2]->Angle, 4.6);
  EXPECT_NEAR(Game->Ship->Guns[0]->Angle, kGunRestAngle, 0.05) << "gun 0 drifted down to rest";
  EXPECT_NEAR(Game->Ship->Guns[1]->Angle, kGunRestAngle, 0.05) << "gun 1 drifted up to rest";
  Key(DIK_UP, false);

  // The mouse turns the gun the same way: moving it up lowers the angle.
  form->FMouse->Motion(0, -3);
  Frames();
  EXPECT_DOUBLE_EQ(Game->Ship->Guns[2]->Angle, 4.6 - 0.03);
  Key(DIK_DOWN, true);
  Frames(200);
  EXPECT_DOUBLE_EQ(Game->Ship->Guns[2]->Angle, 1.7);
}

}  // namespace
