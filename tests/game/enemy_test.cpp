// The unit manager and the units: spawning into the level's slots, the freeze, the supply
// carrier's one bonus, destruction waiting for an effect slot, aircraft leaving the screen,
// the gunship's rotor sound and the entry from the left edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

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
};

// An attempt each time more than 100 ms have passed (every seventh frame), one attempt in
// fifteen bringing a unit. Slots emptied after every frame keep each attempt free to spawn.
TEST_F(Units, OneSpawnAttemptInFifteenBringsAUnit) {
  int attempts = 0, spawns = 0;
  SetRandomSourceForTests([&](int32_t n) -> std::optional<int32_t> {
    attempts += n == 15;
    return std::nullopt;
  });
  constexpr int kFrames = 14000;
  for (int f = 0; f < kFrames; ++f) {
    Tick();
    Game->DoFrame(nullptr);
    ASSERT_EQ(Game->Phase, 1);
    for (const auto& e : Game->Engine->Enemies) spawns += e != nullptr;
    Game->Engine->Clear();
  }
  UnforceDraws();
  EXPECT_NEAR(attempts, kFrames / 7, 2) << "one attempt every seventh frame of 15.625 ms";
  // 2000 attempts: 1/15 gives 133 +- 11; 1/8 would give 250, 1/20 100.
  const double share = double(spawns) / attempts;
  EXPECT_NEAR(share, 1.0 / 15, 0.02) << spawns << " units from " << attempts << " attempts";
}

// The spawn rule at its edges: an attempt needs more than 100 ms since the last one and a
// roll of 3 from Random(15); it fills the first free slot of 0..min(Level, 9).
TEST_F(Units, AnAttemptFillsTheFirstFreeSlotOfTheLevelOnARollOfThree) {
  struct Row {
    uint32_t sinceLast;
    int roll;
    int level;
    int freeSlot;  // the first free one; -1: all used slots taken
    bool spawns;
  } rows[] = {
      {100, 3, 1, 0, false},  // not more than 100 ms: no attempt
      {101, 3, 1, 0, true},  {101, 2, 1, 0, false},  {101, 4, 1, 0, false},
      {101, 3, 1, 1, true},  {101, 3, 1, -1, false},  // level 1 uses slots 0 and 1 only
      {101, 3, 8, 8, true},  {101, 3, 12, 9, true},   // ten slots from level 9 on
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("roll " + std::to_string(r.roll) + " after " + std::to_string(r.sinceLast) +
                 " ms, level " + std::to_string(r.level));
    Game->Level = uint8_t(r.level);
    Game->Map->Generate();  // sets the slots in use
    const int last = std::min(r.level, 9);
    ASSERT_EQ(MaxEnemyIndex, last);
    Game->Engine->Clear();
    const int firstFree = r.freeSlot < 0 ? last + 1 : r.freeSlot;
    for (int i = 0; i < firstFree; ++i) {
      PutEnemy(i, 0, 300, 400);
      MaxEnemyIndex = uint8_t(last);
    }
    ForceDraws({{15, r.roll}});
    const uint32_t t = clock->TickCount();
    Game->Engine->SpawnTick = t;
    clock->Set(t + r.sinceLast);
    Game->Engine->DoFrame(nullptr);
    for (int i = 0; i < 10; ++i) {
      const bool filled = i < firstFree || (r.spawns && i == firstFree);
      EXPECT_EQ(Game->Engine->Enemies[i] != nullptr, filled) << "slot " << i;
    }
    EXPECT_EQ(Game->Engine->SpawnTick, r.sinceLast > 100 ? t + r.sinceLast : t);
    UnforceDraws();
    ClearEnemies();
  }
}

// The freeze stops sea and land units and enemy aircraft: they neither move nor fire, and
// a unit entering from the left is not pushed in. The supply carrier and the ally fly on
// but do not drop anything. Each row is run once unfrozen, where it moves or fires, so that
// it is the freeze that stops it.
TEST_F(Units, FrozenEnemiesNeitherMoveNorFireButTheCarrierAndAlliesFlyOn) {
  struct Row {
    const char* what;
    int kind;
    int16_t x, y;
    uint8_t roll;
    int8_t dx;
    bool moves, fires;  // unfrozen
  } rows[] = {
      {"sea ship sailing", 0, 300, 400, 5, 2, true, false},
      {"sea ship stopped", 0, 300, 400, 0, 2, false, true},
      {"land unit walking", 4, 20, 200, 5, 1, true, false},
      {"land unit stopped", 4, 20, 200, 0, 1, false, true},
      {"sea ship at the left edge", 0, -50, 400, 0, 0, true, true},
      {"bomber", 7, 300, 100, 0, 0, true, false},
      {"bomber low", 7, 300, 570, 0, 0, true, true},
      {"gunship", 8, 300, 100, 0, 0, true, true},
      {"supply carrier", 9, 300, 503, 0, 0, true, true},
      {"ally bomber", 10, 300, 450, 0, 0, true, true},
  };
  SetMap({{1, 0, 0, 150}, {3, 0, 592, 331}});
  ForceDraws({{15, 0}, {6, 5}});  // no new enemy; the ally's roll lets it fire
  for (const Row& r : rows) {
    for (const bool frozen : {false, true}) {
      SCOPED_TRACE(std::string(r.what) + (frozen ? ", frozen" : ", not frozen"));
      Game->Engine->Clear();
      ClearBonuses();
      TEnemyShip* u = r.kind == 10 ? PutAlly(0, r.x, r.y) : PutEnemy(0, uint8_t(r.kind), r.x, r.y);
      ASSERT_NE(u, nullptr);
      u->Roll = r.roll;
      u->RollTick = clock->TickCount();  // no new roll within the next second
      if (!u->Airborne) {
        u->DX = r.dx;
        u->DY = 0;
      }
      Game->Engine->Active = !frozen;
      Game->FreezeStart = frozen ? clock->TickCount() : 0;
      Game->Health = 100;
      Frames(3);
      const bool moved = u->X != r.x || u->Y != r.y;
      const bool fired = u->Gun->LastShot != 0;
      const bool flies = r.kind >= 9;  // the carrier and the ally move regardless
      EXPECT_EQ(moved, r.moves && (!frozen || flies));
      EXPECT_EQ(fired, r.fires && !frozen);
    }
  }
}

TEST_F(Units, TheSupplyCarrierDropsOneBonusAtHeightFiveHundred) {
  TEnemyShip* carrier = PutEnemy(0, kUnitSupplyCarrier, 500, 520);
  ASSERT_NE(carrier, nullptr);
  int drops = 0;
  for (int f = 0; f < 300 && Game->Engine->Enemies[0].get() == carrier; ++f) {
    Game->Health = 100;
    Frames();
    for (std::unique_ptr<TBonus>& b : Game->Bonuses) {
      if (!b) continue;
      ++drops;
      EXPECT_EQ(Game->Engine->Enemies[0].get() == carrier ? carrier->Y : 500, 500);
      // Below the carrier's muzzle: its mount x 30 less gun kind 6's correction 2.
      EXPECT_EQ(b->X, 500 + 30 - 2);
      b.reset();
    }
  }
  EXPECT_EQ(drops, 1);
}

TEST_F(Units, ADestroyedUnitWaitsForAFreeEffectSlotThenScores) {
  SetMap({{1, 0, 0, 150}, {3, 0, 592, 331}});
  TEnemyShip* e = PutEnemy(0, 3, 300, 300);
  ASSERT_NE(e, nullptr);
  for (std::unique_ptr<THit>& h : Game->Hits) h = std::make_unique<THit>(kHitSmall, 0, 0);
  e->HitPoints = 0;
  const int32_t score = Game->Score;
  const uint16_t kills = Game->Kills;
  const uint32_t booms = SoundPlayCount(6);
  Tick();
  EnemyFrame(0);
  EXPECT_EQ(Game->Engine->Enemies[0].get(), e) << "no effect slot: the unit stays";
  EXPECT_EQ(Game->Score, score);

  Game->Hits[9].reset();
  EnemyFrame(0);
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
  EXPECT_EQ(Game->Engine->Enemies[0].get(), bomber);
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
