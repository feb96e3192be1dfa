// A fresh program on the headless platform with a new game in screen state 2, the game's
// random numbers seeded, and frames stepped the way the frame step runs them: the clock
// moves on by one 1/64 s tick, the sea is tiled below the top band and the game draws.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "app/ScreenState.h"
#include "game/EnemyEngine.h"
#include "game/EnemyShip.h"
#include "game/Game.h"
#include "game/Map.h"
#include "game/Random.h"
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
  void SetMap(std::initializer_list<PieceAt> pieces) {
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
    TEnemyShip* e = TEnemyShip::Create(kind);
    EXPECT_NE(e, nullptr) << "kind " << int(kind) << " found no place";
    if (!e) return nullptr;
    e->X = x;
    e->Y = y;
    delete Game->Engine->Enemies[slot];
    Game->Engine->Enemies[slot] = e;
    return e;
  }
  void Key(uint8_t code, bool down) { form->FKeyboard->KeyEvent(code, down, clock->TickCount()); }

  uint32_t start_ = 0;
  uint64_t step_ = 0;
};
