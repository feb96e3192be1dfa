// The player's ship: six pixels a frame within 0..630, the active gun turning by 0.03 and
// the others drifting back to 3.15 by 0.05, and its two pictures changing every 200 ms.
#include <gtest/gtest.h>

#include <string>

#include "GameFixture.h"
#include "game/MyShip.h"
#include "platform/ScanCodes.h"

namespace {

class PlayerShip : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    SetMap({{1, 0, 0, 150}});
    Game->Phase = 1;
    ForceDraws({{15, 0}});  // no enemy comes in
    Tick();
  }
};

TEST_F(PlayerShip, TheShipSailsSixPixelsAFrameBetween0And630) {
  struct Row {
    int x;
    uint8_t key;
    int after;
  } rows[] = {
      {300, DIK_LEFT, 294},  {300, DIK_RIGHT, 306}, {626, DIK_RIGHT, 630}, {630, DIK_RIGHT, 630},
      {624, DIK_RIGHT, 630}, {6, DIK_LEFT, 0},      {4, DIK_LEFT, 0},      {7, DIK_LEFT, 1},
  };
  for (const Row& r : rows) {
    Game->Ship->X = int16_t(r.x);
    Key(r.key, true);
    Frames();
    Key(r.key, false);
    EXPECT_EQ(Game->Ship->X, r.after) << "from " << r.x << (r.key == DIK_LEFT ? " left" : " right");
  }
}

// Weapon 0 is selected, so gun 0 turns with the keys and guns 1 and 2 rest: below 3.15 a
// gun grows by 0.05, then above 3.15 it shrinks by 0.05, both in the same frame.
TEST_F(PlayerShip, TheActiveGunTurnsAndTheOthersDriftBackTo3_15) {
  struct Row {
    uint8_t key;  // held for gun 0
    double gun0, gun0After;
    double resting, restingAfter;
  } rows[] = {
      {DIK_UP, 3.0, 3.03, 2.0, 2.05},
      {DIK_DOWN, 3.0, 2.97, 4.0, 3.95},
      {DIK_UP, 4.59, 4.6, 3.13, 3.13},    // turned to the limit; up by 0.05 and down again
      {DIK_DOWN, 1.71, 1.7, 3.17, 3.12},  // only down
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("gun 0 from " + std::to_string(r.gun0));
    Game->Weapon = 0;
    Game->Ship->Guns[0]->Angle = r.gun0;
    Game->Ship->Guns[1]->Angle = r.resting;
    Game->Ship->Guns[2]->Angle = r.resting;
    Key(r.key, true);
    Frames();
    Key(r.key, false);
    EXPECT_NEAR(Game->Ship->Guns[0]->Angle, r.gun0After, 1e-9);
    EXPECT_NEAR(Game->Ship->Guns[1]->Angle, r.restingAfter, 1e-9);
    EXPECT_NEAR(Game->Ship->Guns[2]->Angle, r.restingAfter, 1e-9);
  }
}

TEST_F(PlayerShip, TheShipsPictureChangesOnlyAfterMoreThan200Ms) {
  TMyShip& ship = *Game->Ship;
  const uint32_t t = clock->TickCount();
  ship.FrameTick = t;
  ship.Frame = 0;
  clock->Set(t + 200);
  ship.DoFrame(Back());
  EXPECT_EQ(ship.Frame, 0);
  clock->Set(t + 201);
  ship.DoFrame(Back());
  EXPECT_EQ(ship.Frame, 1);
  EXPECT_EQ(ship.FrameTick, t + 201);
  clock->Set(t + 402);
  ship.DoFrame(Back());
  EXPECT_EQ(ship.Frame, 0);
}

}  // namespace
