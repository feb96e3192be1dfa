// The unit manager and the units: spawning into the level's slots, the freeze, the supply
// carrier's one bonus, destruction waiting for an effect slot, aircraft leaving the screen,
// the gunship's rotor sound and the entry from the left edge.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameFixture.h"
#include "audio/Sound.h"
#include "game/Bonus.h"
#include "game/Gunner.h"
#include "game/Hit.h"
#include "game/MyShip.h"
#include "game/Pulya.h"

namespace {

class Units : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_TRUE(RunUntilPhase(1));
  }
  int EnemyCount() {
    int n = 0;
    for (TEnemyShip* e : Game->Engine->Enemies) n += e != nullptr;
    return n;
  }
};

// An attempt each time more than 100 ms have passed (every seventh frame), one in fifteen
// bringing a unit: with the slots kept free, a spawn about every 105 frames.
TEST_F(Units, LevelOneSpawnsIntoTwoSlotsAboutOnceInFifteenAttempts) {
  int spawns = 0, most = 0;
  for (int f = 0; f < 6000; ++f) {
    Game->Health = 100;  // the player survives whatever comes
    Frames();
    if (Game->Phase != 1) {
      ASSERT_TRUE(RunUntilPhase(1));
    }
    for (int i = 2; i < 10; ++i) ASSERT_EQ(Game->Engine->Enemies[i], nullptr) << "slot " << i;
    most = std::max(most, EnemyCount());
    if (f % 150 == 149) {
      for (int i = 0; i < 2; ++i) spawns += Game->Engine->Enemies[i] != nullptr;
      Game->Engine->Clear();
    }
  }
  EXPECT_EQ(most, 2);
  EXPECT_GT(spawns, 6000 / 105 / 2);
  EXPECT_LT(spawns, 6000 / 105 * 2);
}

TEST_F(Units, FrozenEnemiesNeitherMoveNorFireButTheCarrierRisesOn) {
  SetMap({{1, 0, 0, 150}, {3, 0, 592, 331}});
  TEnemyShip* ship = PutEnemy(0, 0, 300, 300);
  TEnemyShip* gunship = PutEnemy(1, kUnitGunship, 400, 100);
  TEnemyShip* carrier = PutEnemy(2, kUnitSupplyCarrier, 500, 560);
  ASSERT_TRUE(ship && gunship && carrier);
  ship->DX = 2;
  Game->Engine->Active = false;
  Game->FreezeStart = clock->TickCount();
  Frames(60);
  EXPECT_EQ(ship->X, 300);
  EXPECT_EQ(gunship->Y, 100);
  EXPECT_EQ(gunship->Gun->LastShot, 0u) << "no shot while frozen";
  EXPECT_EQ(carrier->Y, 500) << "the carrier keeps rising";
  for (TBonus* b : Game->Bonuses) EXPECT_EQ(b, nullptr) << "but drops nothing while frozen";
}

TEST_F(Units, TheSupplyCarrierDropsOneBonusAtHeightFiveHundred) {
  TEnemyShip* carrier = PutEnemy(0, kUnitSupplyCarrier, 500, 520);
  ASSERT_NE(carrier, nullptr);
  int drops = 0;
  for (int f = 0; f < 300 && Game->Engine->Enemies[0] == carrier; ++f) {
    Game->Health = 100;
    Frames();
    for (TBonus*& b : Game->Bonuses) {
      if (!b) continue;
      ++drops;
      EXPECT_EQ(Game->Engine->Enemies[0] == carrier ? carrier->Y : 500, 500);
      delete b;
      b = nullptr;
    }
  }
  EXPECT_EQ(drops, 1);
}

TEST_F(Units, ADestroyedUnitWaitsForAFreeEffectSlotThenScores) {
  SetMap({{1, 0, 0, 150}, {3, 0, 592, 331}});
  TEnemyShip* e = PutEnemy(0, 3, 300, 300);
  ASSERT_NE(e, nullptr);
  for (int i = 0; i < 20; ++i) Game->Hits[i] = new THit(kHitSmall, uint8_t(i), 0, 0);
  e->HitPoints = 0;
  const int32_t score = Game->Score;
  const uint16_t kills = Game->Kills;
  const uint32_t booms = SoundPlayCount(6);
  Tick();
  e->DoFrame(Back(), 0);
  EXPECT_EQ(Game->Engine->Enemies[0], e) << "no effect slot: the unit stays";
  EXPECT_EQ(Game->Score, score);

  delete Game->Hits[9];
  Game->Hits[9] = nullptr;
  e->DoFrame(Back(), 0);
  EXPECT_EQ(Game->Engine->Enemies[0], nullptr);
  EXPECT_EQ(Game->Score, score + 50);
  EXPECT_EQ(Game->Kills, kills + 1);
  EXPECT_EQ(SoundPlayCount(6), booms + 1);
  ASSERT_NE(Game->Hits[9], nullptr);
  EXPECT_EQ(Game->Hits[9]->Kind, kHitExplosion);
}

TEST_F(Units, AircraftLeaveTheScreenButAlliesKeepTheirSlots) {
  TEnemyShip* bomber = PutEnemy(0, kUnitBomber, 400, 596);
  ASSERT_NE(bomber, nullptr);
  Game->Engine->Allies[0] = TEnemyShip::Create(kUnitAllyBomber);
  Game->Engine->Allies[0]->Y = -98;
  Frames(2);  // 599, then 602 after the frame's move
  EXPECT_EQ(Game->Engine->Enemies[0], bomber);
  Frames();
  EXPECT_EQ(Game->Engine->Enemies[0], nullptr) << "freed once below 601";
  ASSERT_NE(Game->Engine->Allies[0], nullptr);
  EXPECT_EQ(Game->Engine->Allies[0]->Y, -98 - 9);
}

TEST_F(Units, TheGunshipPlacesItsRotorSoundEveryFrameAndPlaysItOnceASecond) {
  TEnemyShip* g = PutEnemy(0, kUnitGunship, 100, 200);
  ASSERT_NE(g, nullptr);
  const uint32_t plays = SoundPlayCount(7);
  Frames();
  EXPECT_EQ(SoundPlayCount(7), plays + 1) << "its first roll";
  EXPECT_EQ(DXWaveList1[7].Pan, (100 - 400) * 10);
  Frames(10);
  EXPECT_EQ(DXWaveList1[7].Volume, g->Y - 1 - 800) << "placed on every frame, before the move";
  EXPECT_EQ(SoundPlayCount(7), plays + 1);
  Frames(60);
  EXPECT_EQ(SoundPlayCount(7), plays + 2);
}

TEST_F(Units, AUnitEnteringFromTheLeftSlidesInTwoPixelsAFrame) {
  SetMap({{1, 0, 0, 150}});
  TEnemyShip* e = PutEnemy(0, 0, -92, 400);
  ASSERT_NE(e, nullptr);
  e->DX = 0;
  e->DY = 0;
  e->Roll = 0;
  e->RollTick = clock->TickCount();  // no new roll within the next second
  Frames(10);
  EXPECT_EQ(e->X, -72);
}

}  // namespace
