// Level progression: five kills per level win it, every third level is a harbour, each
// level allows one more enemy up to ten; the banner and "Game Over" last their full time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GameFixture.h"
#include "store/Settings.h"

namespace {

using Levels = GameFixture;

// Kills are tested at the start of a playing frame.
TEST_F(Levels, ALevelIsWonAtFiveKillsPerLevel) {
  struct Row {
    int level, kills;
    bool won;
  } rows[] = {
      {1, 4, false},  {1, 5, true},  {2, 9, false}, {2, 10, true},
      {7, 34, false}, {7, 35, true}, {7, 36, true},
  };
  ForceDraws({{15, 0}});  // no enemy comes in
  for (const Row& r : rows) {
    SCOPED_TRACE("level " + std::to_string(r.level) + ", " + std::to_string(r.kills) + " kills");
    Game->Phase = 1;
    Game->Level = uint8_t(r.level);
    Game->Kills = uint16_t(r.kills);
    Frames();
    EXPECT_EQ(int(Game->Phase), r.won ? -2 : 1);
    EXPECT_EQ(Game->Level, r.won ? r.level + 1 : r.level);
    EXPECT_EQ(Game->Kills, r.won ? 0 : r.kills);
  }
}

TEST_F(Levels, EveryThirdLevelIsAHarbourAndEachLevelAllowsOneMoreEnemyUpToTen) {
  struct Row {
    int level;
    bool harbour;
    int lastSlot;  // MaxEnemyIndex: min(level, 9)
  } rows[] = {
      {1, false, 1}, {2, false, 2}, {3, true, 3},   {4, false, 4}, {6, true, 6},
      {8, false, 8}, {9, true, 9},  {10, false, 9}, {12, true, 9}, {13, false, 9},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("level " + std::to_string(r.level));
    Game->Level = uint8_t(r.level);
    Game->Phase = -2;
    Frames();  // the level setup lays the level out
    ASSERT_EQ(int(Game->Phase), -1);
    const TMap& m = *Game->Map;
    EXPECT_EQ(m.Pieces[0].Present, r.harbour);
    if (r.harbour) {
      EXPECT_FALSE(m.Pieces[1].Present || m.Pieces[2].Present || m.Pieces[3].Present);
    } else {
      EXPECT_TRUE(m.Pieces[1].Present || m.Pieces[3].Present) << "a coast to come from";
    }
    EXPECT_EQ(MaxEnemyIndex, r.lastSlot);
  }
}

TEST_F(Levels, TheBannerAndGameOverLastTheirFullTime) {
  struct Row {
    int phase;
    uint32_t elapsed;  // since PhaseStart
    bool over;
  } rows[] = {
      {0, 2000, false},  // the banner: 2000 ms and not one less
      {0, 2001, true},
      {3, 4000, false},  // "Game Over": 4000 ms
      {3, 4001, true},
  };
  HiScoreTable[9].Score = 100;
  for (const Row& r : rows) {
    SCOPED_TRACE("phase " + std::to_string(r.phase) + " after " + std::to_string(r.elapsed));
    ScreenState = gsPlaying;
    Game->Phase = int8_t(r.phase);
    Game->Score = 0;
    const uint32_t t = clock->TickCount();
    Game->PhaseStart = t;
    clock->Set(t + r.elapsed);
    Game->DoFrame(Back());
    if (r.phase == 0) {
      EXPECT_EQ(int(Game->Phase), r.over ? 1 : 0);
    } else {
      EXPECT_EQ(ScreenState, r.over ? gsMainMenu : gsPlaying);
    }
  }
}

}  // namespace
