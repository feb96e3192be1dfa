// The units' own figures: each kind's size, hit points, frames, gun, weapon and mount; the
// hit-point bar; the side a new unit enters from, its entry column, the heights it is placed
// at and its first step; the roll once a second that stops, turns and fires a unit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "RuleTables.h"
#include "audio/Sound.h"
#include "game/Gunner.h"

namespace {

class UnitTable : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    SetMap(kBothCoasts);
    Game->Phase = 1;
    Tick();
  }
  // Left coast at (0, 150), right coast at (592, 331).
  const std::vector<PieceAt> kBothCoasts = {{1, 0, 0, 150}, {3, 0, 592, 331}};
};

enum Role { kSea, kLand, kAir };

TEST_F(UnitTable, EachKindHasItsSizeHitPointsFramesGunAndMount) {
  struct Row {
    int kind;
    int w, h;
    int hitPoints;  // also the score for destroying one
    int frames;
    Role role;
    int gunKind, weapon;
    bool friendly;
    MountRule mount;  // mount slot 3 + kind
  } rows[] = {
      {0, 94, 29, 10, 1, kSea, 0, 0, false, {32, 36, 75}},
      {1, 115, 38, 15, 1, kSea, 1, 1, false, {90, 47, 48}},
      {2, 155, 41, 30, 1, kSea, 1, 2, false, {122, 52, 58}},
      {3, 181, 52, 50, 1, kSea, 2, 3, false, {152, 45, 60}},
      {4, 40, 32, 10, 1, kLand, 3, 0, false, {28, 30, 20}},
      {5, 44, 27, 15, 1, kLand, 4, 1, false, {30, 32, 25}},
      {6, 39, 30, 15, 1, kLand, 5, 3, false, {26, 38, 28}},
      {7, 66, 76, 10, 1, kAir, 6, 5, false, {44, 27, 25}},  // bomber
      {8, 62, 74, 25, 4, kAir, 7, 3, false, {39, 30, 15}},  // gunship: four rotor frames
      {9, 99, 96, 15, 1, kAir, 6, 6, true, {30, 0, 0}},     // supply carrier
      {10, 66, 76, 15, 1, kAir, 7, 7, true, {-1, -1, -1}},  // ally bomber: mount not ruled
  };
  Game->Engine->Active = false;  // nothing moves off or fires while it is looked at
  for (const Row& r : rows) {
    SCOPED_TRACE("kind " + std::to_string(r.kind));
    TEnemyShip* u = PutEnemy(0, uint8_t(r.kind), 300, 300);
    ASSERT_NE(u, nullptr);
    const TRect box = u->GetRect();
    EXPECT_EQ(box.Left, 300);
    EXPECT_EQ(box.Top, 300);
    EXPECT_EQ(box.Right - box.Left, r.w);
    EXPECT_EQ(box.Bottom - box.Top, r.h);
    EXPECT_EQ(u->HitPoints, r.hitPoints);
    EXPECT_EQ(u->OnWater, r.role == kSea);
    EXPECT_EQ(u->Airborne, r.role == kAir);

    const TGunner& gun = *u->Gun;
    EXPECT_EQ(int(gun.Kind), r.gunKind);
    EXPECT_EQ(int(gun.Weapon), r.weapon);
    EXPECT_EQ(gun.Friendly, r.friendly);
    EXPECT_EQ(gun.MinAngle, -1.14);
    EXPECT_EQ(gun.MaxAngle, 1.14);
    EXPECT_EQ(gun.Angle, 0.0) << "a unit's gun starts pointing down";
    EXPECT_EQ(gun.ImageW, kGunKindRules[r.gunKind].w);
    EXPECT_EQ(gun.ImageH, kGunKindRules[r.gunKind].h);
    if (r.mount.x >= 0) {
      EXPECT_EQ(gun.MountX, r.mount.x);
      EXPECT_EQ(gun.MountY, r.mount.y);
      EXPECT_EQ(gun.MountXLeft, r.mount.xLeft);
    }

    // The frame steps every game frame and wraps at the kind's frame count.
    for (int n = 1; n <= 6; ++n) {
      Tick();
      EnemyFrame(0);
      ASSERT_EQ(int(u->Frame), n % r.frames) << "after " << n << " frames";
    }

    // Destroyed: the kind's hit points are the score.
    if (r.kind >= 9) continue;
    const int32_t score = Game->Score;
    const uint16_t kills = Game->Kills;
    ClearHits();
    const int16_t x = u->X, y = u->Y;
    u->HitPoints = 0;
    EnemyFrame(0);
    EXPECT_EQ(Game->Engine->Enemies[0], nullptr);
    EXPECT_EQ(Game->Score, score + r.hitPoints);
    EXPECT_EQ(Game->Kills, kills + 1);
    ASSERT_NE(Game->Hits[0], nullptr);
    EXPECT_EQ(int(Game->Hits[0]->Kind), 4) << "an explosion where the unit was";
    EXPECT_EQ(Game->Hits[0]->X, x);
    EXPECT_EQ(Game->Hits[0]->Y, y);
  }
}

TEST_F(UnitTable, TheHitPointBarIsThirtyPixelsForFullHitPoints) {
  constexpr uint32_t kRedPixel = 0xFF0000;  // RGB(255, 0, 0)
  struct Row {
    int kind;
    int hitPoints;
    int width;  // round(hit points / kind's hit points * 30)
  } rows[] = {
      {3, 50, 30},               // full
      {3, 25, 15}, {3, 49, 29},  // 29.4
      {3, 1, 1},                 // 0.6
      {1, 7, 14},                // 14.0 from 7 / 15
      {8, 13, 16},               // 15.6
      {0, 3, 9},   {9, 15, 0},   // the supply carrier has no bar
  };
  Game->Engine->Active = false;
  for (const Row& r : rows) {
    TEnemyShip* u = PutEnemy(0, uint8_t(r.kind), 300, 300);
    ASSERT_NE(u, nullptr);
    u->HitPoints = r.hitPoints;
    Back()->Blt(nullptr, nullptr, nullptr, platform::BLT_COLORFILL, 0);
    Tick();
    EnemyFrame(0);
    int red = 0, inBar = 0;
    for (int y = u->Y - 20; y < u->Y; ++y)
      for (int x = u->X - 5; x < u->X + 40; ++x) {
        if (Back()->Pixel(x, y) != kRedPixel) continue;
        ++red;
        inBar += x >= u->X && x < u->X + r.width && y >= u->Y - 15 && y < u->Y - 12;
      }
    EXPECT_EQ(red, r.width * 3) << "kind " << r.kind << " with " << r.hitPoints;
    EXPECT_EQ(inBar, red) << "kind " << r.kind << ": the bar starts 15 rows above the unit";
  }
}

// Random(6) > 2 turns a new unit to face left, so that it enters at the right edge; a map
// without a coast on that side turns it round. Each letter is the facing for the roll 0..5.
TEST_F(UnitTable, ANewUnitEntersFromASideWithACoastAtItsEntryColumn) {
  struct Row {
    const char* map;
    std::vector<PieceAt> pieces;
    const char* facing;  // L: faces left, enters at the right edge; R: the other way
    bool landAtEntry;    // a land unit finds land at its entry column
  } rows[] = {
      {"both coasts", kBothCoasts, "RRRLLL", true},
      {"harbour", {{0, 1, 0, 72}}, "RRRLLL", true},
      {"left coast only", {{1, 0, 0, 150}}, "RRRRRR", true},
      {"right coast only", {{3, 0, 592, 331}}, "LLLLLL", true},
      {"island only", {{2, 0, 280, 200}}, "LLLLLL", false},
  };
  for (const Row& r : rows) {
    SetMap(r.pieces);
    for (int roll = 0; roll < 6; ++roll) {
      SCOPED_TRACE(std::string(r.map) + ", roll " + std::to_string(roll));
      ForceDraws({{6, roll}});
      for (const int kind : {0, 5}) {  // a sea ship 94 wide, a land unit 44 wide
        if (kind == 5 && !r.landAtEntry) continue;
        const int w = kind == 0 ? 94 : 44;
        const std::unique_ptr<TEnemyShip> u(TEnemyShip::Create(uint8_t(kind)));
        ASSERT_NE(u, nullptr) << "kind " << kind;
        const bool left = r.facing[roll] == 'L';
        EXPECT_EQ(u->FacingLeft, left) << "kind " << kind;
        EXPECT_EQ(u->X, left ? 790 - w : 2 - w) << "kind " << kind;
        EXPECT_TRUE(u->CanStandAt(int16_t(left ? 790 - w : 2), u->Y))
            << "kind " << kind << " is placed for the column it slides into";
      }
    }
  }
}

// A unit from the left edge starts at 2 - w but is placed for column 2, where it slides
// to. On the narrow left coast a land unit 40 wide at height 194 stands at column 2 and
// not at column 4, where its top right corner is past the coast's sloping top edge.
TEST_F(UnitTable, AUnitFromTheLeftIsPlacedForColumnTwo) {
  SetMap({{1, 1, 0, 150}});
  ASSERT_TRUE(PutEnemy(0, 4, 0, 0)->CanStandAt(2, 194));
  ASSERT_FALSE(Game->Engine->Enemies[0]->CanStandAt(4, 194));
  ForceDraws({{398, 194 - 72}});  // every height drawn is 194
  const std::unique_ptr<TEnemyShip> u(TEnemyShip::Create(4));
  ASSERT_NE(u, nullptr);
  EXPECT_FALSE(u->FacingLeft);
  EXPECT_EQ(u->X, 2 - 40);
  EXPECT_EQ(u->Y, 194);
}

TEST_F(UnitTable, ANewUnitIsPlacedBetween72And469AndTakesAStepOfUpToTwo) {
  SetMap({});  // open sea: every height is free for a sea ship
  struct Row {
    const char* draws;
    int y;
    int step;  // |DX| and |DY|
  } rows[] = {
      {"lowest", 72, 0},    // 72 + 0, sign * 0
      {"highest", 469, 2},  // 72 + 397, sign * 2
      {"middle", 72 + 1, 1},
  };
  int highestSign = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.draws);
    if (r.draws == std::string("lowest")) AllDrawsLowest();
    if (r.draws == std::string("highest")) AllDrawsHighest();
    if (r.draws == std::string("middle")) ForceDraws({{398, 1}, {3, 1}, {2, 0}, {6, 5}});
    const std::unique_ptr<TEnemyShip> u(TEnemyShip::Create(0));
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->Y, r.y);
    EXPECT_EQ(std::abs(u->DX), r.step);
    EXPECT_EQ(std::abs(u->DY), r.step);
    if (r.step == 2) highestSign = u->DX;
    if (r.step == 1) {
      EXPECT_EQ(u->DX * highestSign, -2) << "the other sign draw gives the other direction";
    }
  }
}

// A sailing unit steps by (DX, DY) when the step is not (0, 0) and its box may stand there;
// otherwise it stays and draws a new direction: a random sign times 1 + Random(2) for each
// of DX and DY. Every draw of Random(2) below gives the row's value.
TEST_F(UnitTable, AUnitThatCannotStepDrawsANewDirectionOfOneOrTwo) {
  struct Row {
    const char* what;
    int kind;
    int16_t x, y;
    int8_t dx, dy;
    int draw;  // of Random(2), for the signs and the sizes alike
    int16_t xAfter, yAfter;
    int newStep;  // |DX| and |DY| drawn anew; 0: kept
  } rows[] = {
      {"sea ship stepping", 0, 300, 400, 2, 1, 0, 302, 401, 0},
      {"sea ship stepping left", 0, 300, 400, -1, 0, 0, 299, 400, 0},
      {"sea ship stepping down only", 0, 300, 400, 0, 2, 0, 300, 402, 0},
      {"sea ship without a step", 0, 300, 400, 0, 0, 0, 300, 400, 1},
      {"sea ship without a step", 0, 300, 400, 0, 0, 1, 300, 400, 2},
      {"land unit at the water", 4, 0, 200, -2, 0, 1, 0, 200, 2},  // x -2 reaches the sea
  };
  Game->Engine->Active = true;
  int signOfOne = 0, signOfTwo = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.what) + ", draw " + std::to_string(r.draw));
    TEnemyShip* u = PutEnemy(0, uint8_t(r.kind), r.x, r.y);
    ASSERT_NE(u, nullptr);
    u->Roll = 5;
    u->RollTick = clock->TickCount();
    u->DX = r.dx;
    u->DY = r.dy;
    ForceDraws({{2, r.draw}, {3, 0}});
    Tick();
    EnemyFrame(0);
    EXPECT_EQ(u->X, r.xAfter);
    EXPECT_EQ(u->Y, r.yAfter);
    if (r.newStep == 0) {
      EXPECT_EQ(u->DX, r.dx);
      EXPECT_EQ(u->DY, r.dy);
      EXPECT_EQ(u->FacingLeft, r.dx < 0) << "a step turns the unit its way";
      continue;
    }
    EXPECT_EQ(std::abs(u->DX), r.newStep);
    EXPECT_EQ(u->DY, u->DX) << "both signs come from the same forced draw";
    (r.newStep == 1 ? signOfOne : signOfTwo) = u->DX > 0 ? 1 : -1;
  }
  EXPECT_EQ(signOfOne, -signOfTwo) << "the two sign draws give opposite directions";
}

// Once more than 1000 ms have passed since its last roll a unit draws Random(10): 0..2 stop
// it, turn its gun by a random sign times 0.05 times Random(10) and let it fire; 3..9 let
// it sail on.
TEST_F(UnitTable, AUnitRollsOnceASecondAndALowRollStopsTurnsAndFires) {
  struct Row {
    uint32_t sinceRoll;
    int draw;  // of Random(10), for the roll and the turn alike
    int roll;  // afterwards
    double turn;
    bool sails, fires;
  } rows[] = {
      {1000, 2, 7, 0.0, true, false},  // not yet a second: the old roll 7 holds
      {1001, 2, 2, 0.1, false, true},
      {1001, 3, 3, 0.0, true, false},
      {1001, 0, 0, 0.0, false, true},
  };
  Game->Engine->Active = true;
  for (const Row& r : rows) {
    SCOPED_TRACE("roll " + std::to_string(r.roll) + " after " + std::to_string(r.sinceRoll));
    TEnemyShip* u = PutEnemy(0, 0, 300, 400);  // open water
    ASSERT_NE(u, nullptr);
    const uint32_t t = clock->TickCount();
    u->Roll = 7;
    u->RollTick = t;
    u->DX = 2;
    u->DY = 0;
    ForceDraws({{10, r.draw}});
    clock->Set(t + r.sinceRoll);
    EnemyFrame(0);
    EXPECT_EQ(int(u->Roll), r.roll);
    EXPECT_NEAR(std::abs(u->Gun->Angle), r.turn, 1e-9);
    EXPECT_EQ(u->X, r.sails ? 302 : 300);
    EXPECT_EQ(u->Gun->LastShot != 0, r.fires);
  }
}

}  // namespace
