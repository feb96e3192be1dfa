// Bonuses: what each kind does when the ship touches it, the repair arithmetic, the freeze
// and its 8 seconds, the ally, and the bonus's own 8 seconds on the water.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameFixture.h"
#include "audio/Sound.h"
#include "game/Bonus.h"
#include "game/MyShip.h"

namespace {

class Bonuses : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    SetMap({{1, 0, 0, 150}});
    Game->Phase = 1;
    Game->Ship->X = 300;
    Tick();
  }
  // A bonus of the kind in slot 0 at x (the ship spans 300..467).
  TBonus* Drop(uint8_t kind, int16_t x) {
    Game->Bonuses[0] = std::make_unique<TBonus>(x);
    Game->Bonuses[0]->Kind = kind;
    return Game->Bonuses[0].get();
  }
  // One frame of the ship alone, so that nothing else changes the game.
  void ShipFrame() {
    Tick();
    Game->Ship->DoFrame(Back());
  }
};

TEST_F(Bonuses, EachKindTakesEffectOnceTheShipTouchesIt) {
  struct Case {
    uint8_t kind;
    int ammo;  // weapon whose ammunition grows by 10, -1 for none
    int score;
  } cases[] = {
      {kBonusHeavyShells, 3, 0}, {kBonusShells, 1, 0},   {kBonusHeavyFan, 4, 0},
      {kBonusShellPairs, 2, 0},  {kBonusScore, -1, 100},
  };
  for (const Case& c : cases) {
    uint16_t ammo[5];
    std::copy(Game->Ammo, Game->Ammo + 5, ammo);
    const int32_t score = Game->Score;
    const uint32_t chimes = SoundPlayCount(9);
    Drop(c.kind, 320);
    ShipFrame();
    EXPECT_EQ(Game->Bonuses[0], nullptr) << "kind " << int(c.kind) << " is used up";
    EXPECT_EQ(SoundPlayCount(9), chimes + 1);
    for (int w = 0; w < 5; ++w)
      EXPECT_EQ(Game->Ammo[w], ammo[w] + (w == c.ammo ? 10 : 0))
          << "kind " << int(c.kind) << " weapon " << w;
    EXPECT_EQ(Game->Score, score + c.score);
  }

  Drop(kBonusAlly, 333);
  ShipFrame();
  ASSERT_NE(Game->Engine->Allies[0], nullptr);
  EXPECT_EQ(Game->Engine->Allies[0]->Kind, kUnitAllyBomber);
  EXPECT_EQ(Game->Engine->Allies[0]->X, 333);
  EXPECT_EQ(Game->Engine->Allies[0]->Y, 600) << "the ally rises from the bottom";
}

TEST_F(Bonuses, RepairAddsFiftyUpToAHundred) {
  struct Case {
    int8_t health, repaired;
  } cases[] = {{80, 100}, {30, 80}, {100, 100}, {1, 51}, {50, 100}, {51, 100}, {-20, 30}};
  for (const Case& c : cases) {
    Game->Health = c.health;
    Drop(kBonusRepair, 400);
    ShipFrame();
    EXPECT_EQ(Game->Health, c.repaired) << "from " << int(c.health);
  }
}

TEST_F(Bonuses, ASecondFreezeRestartsTheEightSeconds) {
  Game->Engine->Active = true;
  const uint32_t t0 = clock->TickCount();
  Drop(kBonusFreeze, 400);
  Game->DoFrame(Back());
  EXPECT_FALSE(Game->Engine->Active);
  EXPECT_EQ(Game->FreezeStart, t0);

  clock->Set(t0 + 5000);
  Drop(kBonusFreeze, 400);
  Game->DoFrame(Back());
  EXPECT_EQ(Game->FreezeStart, t0 + 5000);
  clock->Set(t0 + 8001);
  Game->DoFrame(Back());
  EXPECT_FALSE(Game->Engine->Active) << "the first freeze's end passes";
  clock->Set(t0 + 13000);
  Game->DoFrame(Back());
  EXPECT_FALSE(Game->Engine->Active) << "exactly 8000 ms after the second";
  clock->Set(t0 + 13001);
  Game->DoFrame(Back());
  EXPECT_TRUE(Game->Engine->Active);
}

TEST_F(Bonuses, AnAllyBonusWithFiveAlliesPresentIsUsedUpForNothing) {
  for (int k = 0; k < 5; ++k) {
    Drop(kBonusAlly, int16_t(300 + k));
    ShipFrame();
    ASSERT_NE(Game->Engine->Allies[k], nullptr);
  }
  TEnemyShip* allies[5];
  for (int k = 0; k < 5; ++k) allies[k] = Game->Engine->Allies[k].get();
  Drop(kBonusAlly, 400);
  ShipFrame();
  EXPECT_EQ(Game->Bonuses[0], nullptr);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(Game->Engine->Allies[k].get(), allies[k]);
}

TEST_F(Bonuses, ABonusNobodyTouchesLastsEightSeconds) {
  struct Case {
    int16_t x;
    bool touches;
  } cases[] = {
      {260, false},  // ends at 300, where the ship begins
      {261, true},   // one pixel over the ship's left end
      {467, true},   // starts on the ship's last column
      {468, false},  // starts just past the ship (300 + 168)
  };
  for (const Case& c : cases) {
    const uint32_t born = clock->TickCount();
    Drop(kBonusScore, c.x);
    const int32_t score = Game->Score;
    ShipFrame();
    EXPECT_EQ(Game->Score != score, c.touches) << c.x;
    if (c.touches) continue;
    clock->Set(born + 8000);
    Game->Ship->DoFrame(Back());
    EXPECT_NE(Game->Bonuses[0], nullptr) << "8000 ms old: still there";
    clock->Set(born + 8001);
    Game->Ship->DoFrame(Back());
    EXPECT_EQ(Game->Bonuses[0], nullptr) << "gone after 8000 ms";
    EXPECT_EQ(Game->Score, score);
  }
}

TEST_F(Bonuses, ABonusIsOfTheKindRandom8Gives) {
  for (int v = 0; v < 8; ++v) {
    ForceDraws({{8, v}});
    const TBonus b(100);
    EXPECT_EQ(int(b.Kind), v);
    EXPECT_EQ(b.Born, clock->TickCount());
  }
}

}  // namespace
