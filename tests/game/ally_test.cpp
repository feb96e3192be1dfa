// An ally bomber over a long level: it keeps its slot once it has flown off the top, and
// stays out of sight for as long as the level lasts.
#include <gtest/gtest.h>

#include "game/GameFixture.h"

namespace {

using Allies = GameFixture;

TEST_F(Allies, AnAllyThatHasFlownOffStaysOffForTheRestOfTheLevel) {
  ASSERT_TRUE(RunUntilPhase(1));
  Game->Engine->Allies[0] = TEnemyShip::Create(kUnitAllyBomber);
  TEnemyShip* ally = Game->Engine->Allies[0].get();
  ASSERT_NE(ally, nullptr);
  int previous = ally->Y;
  // Four minutes of one level: longer than the 11,000 frames after which a height that
  // went on rising by 3 pixels a frame would wrap round to the bottom.
  for (int i = 0; i < 4 * 60 * 64; ++i) {
    Game->Kills = 0;     // the level neither ends
    Game->Health = 100;  // nor is lost
    Frames();
    ASSERT_EQ(Game->Engine->Allies[0].get(), ally) << "the ally keeps its slot (frame " << i << ")";
    ASSERT_LE(ally->Y, previous) << "the ally came back down at frame " << i;
    previous = ally->Y;
  }
  EXPECT_LT(ally->Y + ally->Height(), 72) << "it stays above the playfield";
}

}  // namespace
