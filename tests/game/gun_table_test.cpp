// The guns' own figures: each kind's barrel and start correction (where the muzzle is), its
// picture turned about its centre and its muzzle flash; the player's three guns on their
// mounts and the gun and volley of each selectable weapon.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "GameFixture.h"
#include "RuleTables.h"
#include "game/MyShip.h"
#include "gfx/Sprites.h"
#include "platform/ScanCodes.h"

namespace {

constexpr double kPi = std::numbers::pi;

class GunKinds : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    SetMap({{1, 0, 0, 150}, {3, 0, 592, 331}});
    Game->Phase = 1;
    Tick();
  }
  static void Clear(platform::Surface& s) {
    s.Blt(nullptr, nullptr, nullptr, platform::BLT_COLORFILL, 0);
  }
  static int Differences(const platform::Surface& a, const platform::Surface& b) {
    int n = 0;
    for (size_t i = 0; i < a.Pixels().size(); ++i) n += a.Pixels()[i] != b.Pixels()[i];
    return n;
  }
  static int Drawn(const platform::Surface& s) {
    int n = 0;
    for (uint32_t p : s.Pixels()) n += p != 0;
    return n;
  }
};

// A gun of each kind on an owner at (300, 300), mounted at (20, 30) facing right and at x 10
// facing left. The muzzle is the mount less the start correction plus the barrel along the
// gun's direction.
TEST_F(GunKinds, EachKindPutsItsMuzzleAtTheEndOfItsBarrel) {
  struct Aim {
    const char* name;
    double angle;
    bool facingLeft;
    int dx, dy;  // the barrel's direction
  } aims[] = {
      {"down", 0, false, 0, 1},
      {"left", kPi / 2, false, -1, 0},
      {"up", kPi, true, 0, -1},
      {"right", 3 * kPi / 2, true, 1, 0},
  };
  for (int kind = 0; kind < 10; ++kind) {
    const GunKindRule& k = kGunKindRules[kind];
    int16_t x = 300, y = 300;
    TGunner gun(uint8_t(kind), 0, x, y, 20, 30, 10, uint8_t(k.w), uint8_t(k.h), -10, 10, true);
    for (const Aim& a : aims) {
      gun.Angle = a.angle;
      gun.Fire(a.facingLeft, nullptr);
      const int baseX = 300 + (a.facingLeft ? 10 : 20), baseY = 300 + 30;
      EXPECT_EQ(gun.MuzzleX, baseX - k.correctionX + a.dx * k.barrel)
          << "kind " << kind << " pointing " << a.name;
      EXPECT_EQ(gun.MuzzleY, baseY - k.correctionY + a.dy * k.barrel)
          << "kind " << kind << " pointing " << a.name;
    }
  }
}

TEST_F(GunKinds, EachKindIsDrawnTurnedAboutItsCentreAndFlashesPastItsMuzzle) {
  constexpr double kAngle = 2.0;
  platform::Surface expected(800, 600);
  for (int kind = 0; kind < 10; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    const GunKindRule& k = kGunKindRules[kind];
    int16_t x = 300, y = 300;
    TGunner gun(uint8_t(kind), 0, x, y, 20, 30, 10, uint8_t(k.w), uint8_t(k.h), -10, 10, true);
    gun.Angle = kAngle;

    // The picture (pack image 19 + kind, kinds 0..5 only) turned about its centre at the
    // mount point.
    Clear(*Back());
    Clear(expected);
    gun.DoFrame(Back(), false);
    if (kind < 6) {
      DrawRotated(GameImages[19 + kind], &expected, TPoint{k.centreX, k.centreY}, kAngle,
                  uint16_t(k.w), uint16_t(k.h), 320, 330);
      ASSERT_GT(Drawn(expected), 40);
    }
    EXPECT_EQ(Differences(*Back(), expected), 0);

    // The first shot shows flash frame 1 (pack image 31, 64 x 64 cells) turned about
    // (32, 32), at the mount plus the kind's flash offset plus 30 less than the barrel along
    // the gun's direction.
    Clear(*Back());
    Clear(expected);
    ASSERT_TRUE(gun.Fire(false, Back()));
    const double c = std::cos(kAngle + kPi / 2), s = std::sin(kAngle + kPi / 2);
    const long fx = 320 + k.flashX + std::lrint(c * (k.barrel - 30));
    const long fy = 330 + k.flashY + std::lrint(s * (k.barrel - 30));
    DrawRotatedFrame(GameImages[31], &expected, TPoint{32, 32}, kAngle, 64, 0, 64, 64, uint16_t(fx),
                     uint16_t(fy));
    ASSERT_GT(Drawn(expected), 40);
    EXPECT_EQ(Differences(*Back(), expected), 0);
  }
}

TEST_F(GunKinds, ThePlayersGunsSitOnTheirMountsAndTurnBetween1_7And4_6) {
  struct Row {
    int kind;
    int weapon;  // at the start
    MountRule mount;
  } rows[] = {
      {0, 0, {94, 53, 90}},
      {1, 1, {145, 68, 45}},
      {2, 3, {52, 55, 142}},
  };
  Game->Ship->X = 100;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("gun " + std::to_string(i));
    const Row& r = rows[i];
    const GunKindRule& k = kGunKindRules[r.kind];
    TGunner& gun = *Game->Ship->Guns[i];
    EXPECT_EQ(int(gun.Kind), r.kind);
    EXPECT_EQ(int(gun.Weapon), r.weapon);
    EXPECT_TRUE(gun.Friendly);
    EXPECT_EQ(gun.MinAngle, 1.7);
    EXPECT_EQ(gun.MaxAngle, 4.6);
    EXPECT_EQ(gun.Angle, 3.15);
    EXPECT_EQ(gun.ImageW, k.w);
    EXPECT_EQ(gun.ImageH, k.h);
    gun.Angle = kPi;  // straight up
    gun.Fire(false, nullptr);
    EXPECT_EQ(gun.MuzzleX, 100 + r.mount.x - k.correctionX);
    EXPECT_EQ(gun.MuzzleY, 510 + r.mount.y - k.correctionY - k.barrel);
    gun.Fire(true, nullptr);
    EXPECT_EQ(gun.MuzzleX, 100 + r.mount.xLeft - k.correctionX);
  }
}

TEST_F(GunKinds, EachSelectedWeaponFiresItsVolleyFromItsGun) {
  struct Row {
    int weapon;
    int gun;  // ActiveGun
    int shots, shotKind;
  } rows[] = {
      {0, 0, 1, 0},  // one light round
      {1, 1, 1, 1},  // one shell
      {2, 1, 2, 1},  // two shells side by side
      {3, 2, 1, 2},  // one heavy shell
      {4, 2, 3, 2},  // three heavy shells fanned
  };
  ForceDraws({{15, 0}});  // no enemy comes in
  Game->Ship->X = 300;
  Key(DIK_RCONTROL, true);
  for (const Row& r : rows) {
    SCOPED_TRACE("weapon " + std::to_string(r.weapon));
    for (const std::unique_ptr<TGunner>& g : Game->Ship->Guns) {
      ClearShots(*g);
      g->LastShot = 0;
    }
    Game->Weapon = uint8_t(r.weapon);
    Game->Ammo[r.weapon] = 5;
    Frames();
    EXPECT_EQ(Game->Ship->ActiveGun(), r.gun);
    for (int g = 0; g < 3; ++g) {
      const TGunner& gun = *Game->Ship->Guns[g];
      EXPECT_EQ(ShotCount(gun), g == r.gun ? r.shots : 0) << "gun " << g;
      for (const std::unique_ptr<TPulya>& p : gun.Shots)
        if (p) {
          EXPECT_EQ(int(p->Kind), r.shotKind) << "gun " << g;
        }
    }
    if (r.weapon != 0) {
      EXPECT_EQ(Game->Ammo[r.weapon], 4) << "one round of ammunition per volley";
    }
  }
}

}  // namespace
