// A fresh program on the headless platform with a new game in screen state 2, the game's
// random numbers seeded, and frames stepped the way the frame step runs them: the clock
// moves on by one 1/64 s tick, the sea is tiled below the top band and the game draws.
// Chosen draws of Random can be forced for one test; the seam is undone at its end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/ScreenState.h"
#include "game/Bonus.h"
#include "game/EnemyEngine.h"
#include "game/EnemyShip.h"
#include "game/Game.h"
#include "game/Gunner.h"
#include "game/Hit.h"
#include "game/Map.h"
#include "game/Pulya.h"
#include "game/Random.h"
#include "game/Slots.h"
#include "gfx/Graphics.h"
#include "support/FormFixture.h"

class GameFixture : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    ScreenState = gsPlaying;
    Game = new TGame;
    SeedRandom(20240611);
    start_ = clock->TickCount();
  }
  void TearDown() override {
    SetRandomSourceForTests(nullptr);
    delete Game;
    Game = nullptr;
    FormFixture::TearDown();
  }

  platform::Surface* Back() { return form->FBackSurface.get(); }

  // Moves the clock to the next tick (steps of 15 or 16 ms).
  void Tick() {
    ++step_;
    clock->Set(start_ + uint32_t(step_ * 1000 / 64));
  }
  // Runs n game frames, each on the next tick over a freshly tiled sea.
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      Tick();
      DrawSea();
      Game->DoFrame(Back());
    }
  }
  // Runs frames until the game reaches the phase; false if it does not within maxFrames.
  bool RunUntilPhase(int phase, int maxFrames = 2000) {
    for (int i = 0; i < maxFrames && Game->Phase != phase; ++i) Frames();
    return Game->Phase == phase;
  }
  void DrawSea() {
    Back()->Blt(nullptr, nullptr, nullptr, platform::BLT_COLORFILL, 0);
    const platform::Surface* tile = MenuImages[22].get();
    if (!tile) return;
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 4 + 1; ++c)
        Back()->BltFast(200 * c, 72 + 88 * r, tile, nullptr, platform::BLTFAST_WAIT);
  }
  // Lays out exactly the given pieces (piece, variant, x, y), with their regions.
  struct PieceAt {
    int piece, variant, x, y;
  };
  void SetMap(const std::vector<PieceAt>& pieces) {
    for (TMapPiece& p : Game->Map->Pieces) p.Present = false;
    for (const PieceAt& p : pieces) {
      TMapPiece& m = Game->Map->Pieces[p.piece];
      m.Present = true;
      m.Variant = uint8_t(p.variant);
      m.X = int16_t(p.x);
      m.Y = int16_t(p.y);
    }
    Game->Map->BuildRegions();
  }
  // A unit of the kind created on the current map, then put at (x, y) in an enemy slot
  // (all ten slots in use).
  TEnemyShip* PutEnemy(int slot, uint8_t kind, int16_t x, int16_t y) {
    MaxEnemyIndex = 9;
    std::unique_ptr<TEnemyShip> e = TEnemyShip::Create(kind);
    EXPECT_NE(e, nullptr) << "kind " << int(kind) << " found no place";
    if (!e) return nullptr;
    e->X = x;
    e->Y = y;
    Game->Engine->Enemies[slot] = std::move(e);
    return Game->Engine->Enemies[slot].get();
  }
  // Draws of Random(n) for the listed n give the listed value; all others come from the
  // seeded generator.
  void ForceDraws(std::map<int32_t, int32_t> values) {
    SetRandomSourceForTests([values](int32_t n) -> std::optional<int32_t> {
      const auto it = values.find(n);
      if (it == values.end()) return std::nullopt;
      return it->second;
    });
  }
  // Every draw at the bottom (0) or the top (n - 1) of its range.
  void AllDrawsLowest() {
    SetRandomSourceForTests([](int32_t) -> std::optional<int32_t> { return 0; });
  }
  void AllDrawsHighest() {
    SetRandomSourceForTests([](int32_t n) -> std::optional<int32_t> { return n - 1; });
  }
  void UnforceDraws() { SetRandomSourceForTests(nullptr); }

  // An effect of the kind in the slot, replacing the one there.
  THit* PutHit(int slot, uint8_t kind, int16_t x, int16_t y) {
    Game->Hits[slot] = std::make_unique<THit>(kind, x, y);
    return Game->Hits[slot].get();
  }
  // One frame of the effect in the slot, as the game runs it: the slot is emptied when the
  // effect ends.
  void HitFrame(int slot) { RunSlot(Game->Hits[slot], Back()); }
  // One frame of the unit in the enemy slot, as the game runs it: the slot is emptied when
  // the unit is destroyed.
  void EnemyFrame(int slot) { RunSlot(Game->Engine->Enemies[slot], Back()); }
  void ClearHits() {
    for (std::unique_ptr<THit>& h : Game->Hits) h.reset();
  }
  // Frees every projectile the gun has in flight.
  static void ClearShots(TGunner& gun) {
    for (std::unique_ptr<TPulya>& p : gun.Shots) p.reset();
  }
  // A projectile of the kind at (x, y) in the gun's slot, replacing the one there.
  static void PutShot(TGunner& gun, int slot, uint8_t kind, float x, float y) {
    gun.Shots[slot] = std::make_unique<TPulya>(kind, 0, 0, 0);
    gun.Shots[slot]->X = x;
    gun.Shots[slot]->Y = y;
  }
  static int ShotCount(const TGunner& gun) {
    int n = 0;
    for (const std::unique_ptr<TPulya>& p : gun.Shots) n += p != nullptr;
    return n;
  }

  void ClearEnemies() {
    for (std::unique_ptr<TEnemyShip>& e : Game->Engine->Enemies) e.reset();
  }
  void ClearBonuses() {
    for (std::unique_ptr<TBonus>& b : Game->Bonuses) b.reset();
  }
  // An ally bomber in the ally slot at (x, y).
  TEnemyShip* PutAlly(int slot, int16_t x, int16_t y) {
    std::unique_ptr<TEnemyShip> a = TEnemyShip::Create(10);
    a->X = x;
    a->Y = y;
    Game->Engine->Allies[slot] = std::move(a);
    return Game->Engine->Allies[slot].get();
  }

  void Key(uint8_t code, bool down) { form->FKeyboard->KeyEvent(code, down, clock->TickCount()); }

  uint32_t start_ = 0;
  uint64_t step_ = 0;
};
