// Hit effects: fifteen frames of 64 x 64 from the kind's strip, a step only when more than
// 30 ms have passed, and the slot emptied after the fifteenth.
#include <gtest/gtest.h>

#include <string>

#include "GameFixture.h"
#include "gfx/Sprites.h"

namespace {

using Effects = GameFixture;

TEST_F(Effects, AnEffectStepsOnlyAfterMoreThan30MsAndEndsAfterFifteenFrames) {
  struct Step {
    uint32_t after;  // ms since the previous call
    int frame;       // afterwards
  } steps[] = {
      {0, 1},              // the first call steps at once
      {30, 1},             // exactly 30 ms: no step
      {31, 2}, {5000, 3},  // a long wait still makes one step
      {1, 3},
  };
  THit* hit = PutHit(7, 4, 100, 200);
  uint32_t t = clock->TickCount();
  for (const Step& s : steps) {
    t += s.after;
    clock->Set(t);
    HitFrame(7);
    ASSERT_EQ(int(hit->Frame), s.frame) << "after " << s.after << " ms";
  }
  for (int frame = 4; frame <= 14; ++frame) {
    t += 31;
    clock->Set(t);
    HitFrame(7);
    ASSERT_EQ(Game->Hits[7].get(), hit) << "frame " << frame << " still shows";
    ASSERT_EQ(int(hit->Frame), frame);
  }
  t += 31;
  clock->Set(t);
  HitFrame(7);
  EXPECT_EQ(Game->Hits[7], nullptr) << "the fifteenth step ends the effect";
}

// Each call draws the frame it found, cut from the kind's strip (pack image 25 + kind) at
// (64 * frame, 0), before it steps.
TEST_F(Effects, EachKindShowsItsOwnStripFrameByFrame) {
  platform::Surface expected(800, 600);
  for (int kind = 1; kind <= 5; ++kind) {
    for (const int frame : {0, 6, 11}) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " frame " + std::to_string(frame));
      THit* hit = PutHit(0, uint8_t(kind), 100, 200);
      hit->Frame = uint8_t(frame);
      hit->FrameTick = clock->TickCount();  // no step in this call
      Back()->Blt(nullptr, nullptr, nullptr, platform::BLT_COLORFILL, 0);
      expected.Blt(nullptr, nullptr, nullptr, platform::BLT_COLORFILL, 0);
      HitFrame(0);
      const TRect cell{64 * frame, 0, 64 * frame + 64, 64};
      DrawSprite(GameImages[25 + kind], &expected, cell, 100, 200);
      int drawn = 0, wrong = 0;
      for (size_t i = 0; i < expected.Pixels().size(); ++i) {
        drawn += expected.Pixels()[i] != 0;
        wrong += expected.Pixels()[i] != Back()->Pixels()[i];
      }
      EXPECT_GT(drawn, 0);
      EXPECT_EQ(wrong, 0);
    }
  }
}

// A new effect takes the first empty slot of the 20; with all 20 busy none is made and the
// busy ones stay as they were.
TEST_F(Effects, ANewEffectTakesTheFirstEmptySlotAndNoneWhenAllTwentyAreBusy) {
  ClearHits();
  PutHit(0, kHitSmall, 0, 0);
  PutHit(2, kHitSmall, 0, 0);
  ASSERT_TRUE(Game->SpawnHit(kHitHeavy, 120, 340));
  ASSERT_NE(Game->Hits[1], nullptr);
  EXPECT_EQ(Game->Hits[1]->Kind, kHitHeavy);
  EXPECT_EQ(Game->Hits[1]->X, 120);
  EXPECT_EQ(Game->Hits[1]->Y, 340);
  EXPECT_EQ(Game->Hits[1]->Frame, 0);
  EXPECT_EQ(Game->Hits[3], nullptr);

  for (int i = 3; i < 20; ++i) PutHit(i, kHitSmall, 0, 0);
  const THit* last = Game->Hits[19].get();
  EXPECT_FALSE(Game->SpawnHit(kHitExplosion, 5, 5));
  EXPECT_EQ(Game->Hits[19].get(), last);
  for (const std::unique_ptr<THit>& h : Game->Hits) EXPECT_NE(h->Kind, kHitExplosion);
}

}  // namespace
