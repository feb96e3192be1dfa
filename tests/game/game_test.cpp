// One game through its phases: setup, sail-in, banner, play; a won level and a lost life
// going back to the setup with their effects played one at a time; the end of the game;
// the unit mix of each level class; the heads-up display's weapon icons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "GameFixture.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "game/EnemyEngine.h"
#include "game/EnemyShip.h"
#include "game/Hit.h"
#include "game/Map.h"
#include "game/MyShip.h"
#include "store/Settings.h"

namespace {

using GameFlow = GameFixture;

TEST_F(GameFlow, NewGameLaysOutTheLevelSailsInShowsTheBannerThenPlays) {
  const int cursor = window->CursorCount();
  delete Game;
  Game = new TGame;
  EXPECT_EQ(window->CursorCount(), cursor - 1) << "a new game hides the pointer";
  SeedRandom(1);
  EXPECT_EQ(Game->Phase, -2);
  ScreenState = gsPlaying;
  ASSERT_FALSE(window->RelativeMouse());

  Frames(1);
  EXPECT_EQ(Game->Phase, -1) << "the first frame lays out the map and starts the sail-in";
  EXPECT_TRUE(Game->Engine->Active);
  EXPECT_TRUE(Game->Map->Pieces[1].Present || Game->Map->Pieces[3].Present);
  EXPECT_TRUE(window->RelativeMouse()) << "the pointer is held inside the window";
  EXPECT_EQ(Game->Ship->X, 0);

  int sailFrames = 0;
  while (Game->Phase == -1) {
    Frames();
    ++sailFrames;
  }
  EXPECT_EQ(sailFrames, 63) << "5 pixels a frame until X passes 310";
  EXPECT_EQ(Game->Ship->X, 315);
  EXPECT_EQ(Game->Phase, 0);

  const uint32_t bannerStart = Game->PhaseStart;
  while (Game->Phase == 0) Frames();
  EXPECT_GT(clock->TickCount() - bannerStart, 2000u);
  EXPECT_LE(clock->TickCount() - bannerStart, 2016u)
      << "the banner ends in the first frame after 2000 ms";
  EXPECT_EQ(Game->Phase, 1);
  EXPECT_EQ(Game->Ship->X, 315) << "no control moves the ship before play";

  Frames();
  EXPECT_EQ(Game->Ammo[0], 99) << "weapon 0 is unlimited";
  EXPECT_EQ(Game->Phase, 1);
}

TEST_F(GameFlow, AWonLevelPlaysTheRemainingEffectsOneAtATimeBeforeTheNextLayout) {
  ASSERT_TRUE(RunUntilPhase(1));
  Game->Kills = 5;
  Game->Hits[3] = std::make_unique<THit>(kHitExplosion, 100, 300);
  Game->Hits[7] = std::make_unique<THit>(kHitSmall, 200, 300);
  Frames();
  EXPECT_EQ(Game->Level, 2);
  EXPECT_EQ(Game->Kills, 0);
  EXPECT_EQ(Game->Phase, -2);

  // The playing frame stepped both effects once; from here only the first one moves.
  const uint8_t second = Game->Hits[7]->Frame;
  int setupFrames = 0;
  while (Game->Hits[3]) {
    Frames();
    ++setupFrames;
    ASSERT_EQ(Game->Phase, -2);
    ASSERT_NE(Game->Hits[7], nullptr);
    ASSERT_EQ(Game->Hits[7]->Frame, second) << "the second effect waits for the first";
  }
  EXPECT_GE(setupFrames, 14);
  while (Game->Phase == -2) Frames();
  EXPECT_EQ(Game->Hits[7], nullptr) << "the setup waited for the second effect too";
  EXPECT_EQ(Game->Phase, -1);
  EXPECT_EQ(MaxEnemyIndex, 2) << "level 2 uses enemy slots 0..2";
}

TEST_F(GameFlow, ADeathExplodesThreeTimesTakesALifeAndReplaysTheLevelWithItsKills) {
  ASSERT_TRUE(RunUntilPhase(1));
  Game->Kills = 3;
  Game->Score = 70;
  Game->Ship->X = 200;
  for (int i = 0; i < 20; i += 2) Game->Hits[i] = std::make_unique<THit>(kHitSmall, 0, 100);
  const uint32_t explosions = SoundPlayCount(6);
  Game->TakeDamage(100);
  Frames();

  EXPECT_EQ(Game->Lives, 2);
  EXPECT_EQ(Game->Health, 100);
  EXPECT_EQ(Game->Phase, -2);
  EXPECT_EQ(SoundPlayCount(6) - explosions, 3u);
  // The playing effects made way for the three explosions in slots 0..2.
  const int16_t xs[3] = {200, 254, 320};
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(Game->Hits[i], nullptr) << i;
    EXPECT_EQ(Game->Hits[i]->Kind, kHitExplosion);
    EXPECT_EQ(Game->Hits[i]->X, xs[i]);
    EXPECT_EQ(Game->Hits[i]->Y, 510);
  }
  for (int i = 3; i < 20; ++i) EXPECT_EQ(Game->Hits[i], nullptr) << i;

  // One explosion at a time: the third has not moved while the first plays.
  const uint8_t third = Game->Hits[2]->Frame;
  Frames(5);
  EXPECT_EQ(Game->Hits[2]->Frame, third);
  while (Game->Phase == -2) Frames();
  EXPECT_EQ(Game->Kills, 3) << "a death keeps the kills of the level";
  EXPECT_EQ(Game->Score, 70);
  EXPECT_EQ(Game->Level, 1);
}

// The last ship lost, in play or during the banner: its three explosions play out one
// after another over the sea, then "Game Over" shows for 4000 ms; no other ship sails in.
// From the loss on, the top panel shows the final level and score.
TEST_F(GameFlow, TheLastShipsExplosionsPlayOutThenGameOverShows) {
  struct Case {
    int diesInPhase;
    int32_t score;
    int32_t tenthEntry;
    int32_t screen;
  } cases[] = {
      {1, 500, 500, gsMainMenu},   // equal to the lowest entry: not enough
      {1, 501, 500, gsEnterName},  // one point more: the name entry
      {0, 501, 500, gsEnterName},  // dies during the banner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diesInPhase);
    delete Game;
    Game = new TGame;
    ScreenState = gsPlaying;
    Options.MusicOn = true;
    PlayTune("1.xm");
    HiScoreTable[9].Score = c.tenthEntry;
    ASSERT_TRUE(RunUntilPhase(c.diesInPhase));
    Game->Level = 7;
    Game->Lives = 1;
    Game->Score = c.score;
    Game->Health = 0;
    const uint32_t lost = SoundPlayCount(2);
    const uint32_t explosions = SoundPlayCount(6);
    Frames();
    EXPECT_EQ(Game->Lives, 0);
    EXPECT_EQ(Game->Phase, -2) << "the explosions come first";
    EXPECT_EQ(SoundPlayCount(6), explosions + 3);
    EXPECT_EQ(int(std::count_if(
                  std::begin(Game->Hits), std::end(Game->Hits),
                  [](const std::unique_ptr<THit>& h) { return h && h->Kind == kHitExplosion; })),
              3);

    // The explosions, one after another, each on the sea below the panel.
    const uint32_t deathAt = clock->TickCount();
    int explosionFrames = 0;
    while (Game->Phase == -2 && explosionFrames < 1000) {
      Frames();
      ++explosionFrames;
      if (Game->Phase != -2) break;
      EXPECT_NE(TuneHandle, 0u) << "the game tune plays on under the explosions";
      EXPECT_EQ(SoundPlayCount(2), lost);
      EXPECT_EQ(Game->Ship->X, 315) << "no new ship sails in";
    }
    // Three effects of 15 pictures, stepped more than 30 ms apart (every second tick): the
    // first began in the frame of the loss, so about 1.3 s remain.
    EXPECT_GE(clock->TickCount() - deathAt, 1200u);
    EXPECT_LE(clock->TickCount() - deathAt, 1450u);
    EXPECT_EQ(Game->Phase, 3);
    EXPECT_EQ(SoundPlayCount(2), lost + 1);
    EXPECT_EQ(TuneHandle, 0u) << "the game tune stops with \"Game Over\"";

    const uint32_t overStart = Game->PhaseStart;
    const int cursor = window->CursorCount();
    // About 260 frames; a game that never ends fails below instead of running on.
    for (int i = 0; i < 1000 && ScreenState == gsPlaying; ++i) Frames();
    EXPECT_GT(clock->TickCount() - overStart, 4000u);
    EXPECT_LE(clock->TickCount() - overStart, 4016u);
    EXPECT_EQ(ScreenState, c.screen);
    EXPECT_EQ(window->CursorCount(), cursor + 1) << "the pointer is shown again";
    EXPECT_NE(TuneHandle, 0u) << "the menu tune starts";
  }
}

// The panel of an ended game: the level and score in their boxes, as in play, on the plain
// top panel; the same game panel stands under "Game Over" and behind the name entry.
TEST_F(GameFlow, TheFinalPanelShowsTheLevelAndTheScore) {
  const platform::Surface& panel = *MenuImages[23];
  auto changedIn = [&](const TRect& box) {
    int changed = 0;
    for (int y = box.Top; y < box.Bottom; ++y)
      for (int x = box.Left; x < box.Right; ++x)
        changed += Back()->Pixel(x, y) != panel.Pixel(x, y);
    return changed;
  };
  const TRect levelBox{72, 10, 130, 52}, scoreBox{180, 32, 300, 56}, lifeBox{342, 21, 412, 45};
  for (uint8_t lives : {0, 2}) {
    SCOPED_TRACE(int(lives));
    Game->Level = 12;
    Game->Score = 4321;
    Game->Lives = lives;
    Game->DrawFinalPanel(Back());
    EXPECT_GT(changedIn(levelBox), 40);
    EXPECT_GT(changedIn(scoreBox), 60);
    EXPECT_EQ(changedIn(lifeBox) > 0, lives > 0) << "a life-belt for each life left";
    EXPECT_EQ(changedIn({600, 0, 800, 72}), 0) << "no weapons: the ship is gone";
  }
  Game->Phase = 3;
  Game->PhaseStart = clock->TickCount();
  Frames();
  EXPECT_GT(changedIn(scoreBox), 60) << "under \"Game Over\"";
}

TEST_F(GameFlow, AnEmptyWeaponFallsBackToWeaponZeroAndLevelsStopAt255) {
  ASSERT_TRUE(RunUntilPhase(1));
  Game->Weapon = 3;
  Game->Ammo[3] = 1;
  Frames();
  EXPECT_EQ(Game->Weapon, 3);
  Game->Ammo[3] = 0;
  Frames();
  EXPECT_EQ(Game->Weapon, 0);

  Game->Level = 255;
  Game->Kills = 5 * 255;
  Frames();
  EXPECT_EQ(Game->Level, 255) << "the last level is played again, never level 0";
  EXPECT_EQ(Game->Kills, 0);
  EXPECT_EQ(Game->Phase, -2);
}

TEST_F(GameFlow, HudCutsEachWeaponIconAtItsOwnRightEdge) {
  ASSERT_TRUE(RunUntilPhase(1));
  Game->Ammo[2] = 5;
  Game->Ammo[4] = 5;
  Game->Weapon = 0;
  Frames();
  const platform::Surface& icons = *GameImages[34];
  const platform::Surface& panel = *MenuImages[23];
  // Icon i is cut from x = 35 i to x = 34 (i + 1) of pack image 34, 51 high.
  const TRect cuts[5] = {
      {0, 0, 34, 51}, {35, 0, 68, 51}, {70, 0, 102, 51}, {105, 0, 136, 51}, {140, 0, 170, 51},
  };
  for (int i = 0; i < 5; ++i) {
    const TRect cut = cuts[i];
    const int left = 616 + 35 * i;
    int shown = 0;
    for (int y = 0; y < cut.Height(); ++y)
      for (int x = 0; x < 35; ++x) {
        const uint32_t on = Back()->Pixel(left + x, 6 + y);
        const bool inCut = x < cut.Width();
        const uint32_t icon = inCut ? icons.Pixel(cut.Left + x, y) : KEY_PIXEL;
        // Skip the outline of the selection frame around weapon 0.
        if (i == 0 && (x <= 2 || y <= 2 || x >= 32 || y >= 48)) continue;
        if (Game->Ammo[i] != 0 && inCut && icon != KEY_PIXEL) {
          ASSERT_EQ(on, icon) << "weapon " << i << " at " << x << "," << y;
          ++shown;
        } else if (i != 0) {
          ASSERT_EQ(on, panel.Pixel(left + x, 6 + y)) << "weapon " << i << " at " << x << "," << y;
        }
      }
    if (Game->Ammo[i] != 0) {
      EXPECT_GT(shown, 100) << "weapon " << i;
    }
  }
}

// The ammunition count stands at x = 592, left of the first weapon icon at 616: a count of
// three digits, with its shadow, changes nothing from x = 616 on (the icons and the
// selection frame stay as they are) and nothing left of 592.
TEST_F(GameFlow, HudFitsThreeDigitsOfAmmunitionBeforeTheFirstIcon) {
  ASSERT_TRUE(RunUntilPhase(1));
  Game->Weapon = 1;
  // The top band as the HUD leaves it for an ammunition count of n: nothing below the band
  // is drawn over it.
  auto band = [&](uint16_t n) {
    Game->Ammo[1] = n;
    Frames();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 72; ++y)
      for (int x = 560; x < 800; ++x) pixels.push_back(Back()->Pixel(x, y));
    return pixels;
  };
  const std::vector<uint32_t> one = band(1);
  for (uint16_t n : {100, 404, 444, 808, 888, 909, 999}) {
    const std::vector<uint32_t> shown = band(n);
    int inside = 0, outside = 0;
    for (int y = 0; y < 72; ++y)
      for (int x = 560; x < 800; ++x) {
        const size_t i = size_t(y * 240 + x - 560);
        if (shown[i] == one[i]) continue;
        (x >= 592 && x < 616 ? inside : outside)++;
      }
    EXPECT_EQ(outside, 0) << n;
    EXPECT_GT(inside, 20) << n << " is drawn";
  }
  EXPECT_EQ(Game->Weapon, 1);
}

// RollEnemyKind(A, B) gives a sea ship 0..3 for r <= A of Random(100), a land unit 4..6
// for A < r < A + B and an aircraft 7..8 from A + B on; each kind of a group is equally
// likely. Each level class (Level mod 10) keeps only its accepted kinds, drawing again for
// the others, and then one unit in ten becomes the supply carrier.
TEST_F(GameFlow, EachLevelClassMixesItsKindsInTheirShares) {
  struct Split {
    int sea, land, air;  // values of r out of 100
  };
  constexpr Split kSeaFirst = {71, 9, 20};    // A 70, B 10: r 0..70, 71..79, 80..99
  constexpr Split kLandFirst = {11, 69, 20};  // A 10, B 70: r 0..10, 11..79, 80..99
  const std::vector<int> kAny = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  struct Row {
    int level;
    Split split;
    std::vector<int> accepted;
  } rows[] = {
      {1, kSeaFirst, {0, 4}},
      {2, kSeaFirst, {0, 1, 4, 5, 7}},
      {3, kLandFirst, {4, 5, 6, 7, 8}},
      {4, kSeaFirst, {0, 1, 2, 4, 5, 6}},
      {5, kSeaFirst, kAny},
      {6, kLandFirst, {4, 5, 6, 7, 8}},
      {7, kSeaFirst, kAny},
      {8, kSeaFirst, kAny},
      {9, kLandFirst, {4, 5, 6, 7, 8}},
      {10, kSeaFirst, kAny},              // level class 0
      {12, kSeaFirst, {0, 1, 4, 5, 7}},   // a harbour level with the mix of class 2
      {23, kLandFirst, {4, 5, 6, 7, 8}},  // class 3
  };
  constexpr int kDraws = 150000;
  for (const Row& r : rows) {
    double weight[9], accepted = 0;
    for (int k = 0; k < 9; ++k) {
      weight[k] = k < 4 ? r.split.sea / 4.0 : k < 7 ? r.split.land / 3.0 : r.split.air / 2.0;
      if (std::find(r.accepted.begin(), r.accepted.end(), k) == r.accepted.end()) weight[k] = 0;
      accepted += weight[k];
    }
    Game->Level = uint8_t(r.level);
    int count[10] = {};
    for (int n = 0; n < kDraws; ++n) {
      const int kind = Game->ChooseEnemyKind();
      ASSERT_TRUE(kind >= 0 && kind <= 9) << kind;
      ++count[kind];
    }
    for (int k = 0; k < 10; ++k) {
      const double want = k == 9 ? 0.1 : 0.9 * weight[k] / accepted;
      const double spread = 5 * std::sqrt(want * (1 - want) / kDraws);
      EXPECT_NEAR(count[k] / double(kDraws), want, spread) << "level " << r.level << " kind " << k;
    }
  }
}

TEST_F(GameFlow, RollEnemyKindSplitsTheHundredAtAAndAPlusB) {
  struct Row {
    int a, b, r;
    int lowest, highest;  // kind for the group's draw at its lowest and highest
  } rows[] = {
      {70, 10, 0, 0, 3},  {70, 10, 70, 0, 3},  // r <= A: a sea ship, Random(4)
      {70, 10, 71, 4, 6}, {70, 10, 79, 4, 6},  // A < r < A + B: a land unit, 4 + Random(3)
      {70, 10, 80, 7, 8}, {70, 10, 99, 7, 8},  // r >= A + B: an aircraft, 7 + Random(2)
      {10, 70, 10, 0, 3}, {10, 70, 11, 4, 6}, {10, 70, 79, 4, 6}, {10, 70, 80, 7, 8},
  };
  for (const Row& r : rows) {
    for (const bool high : {false, true}) {
      ForceDraws({{100, r.r}, {4, high ? 3 : 0}, {3, high ? 2 : 0}, {2, high ? 1 : 0}});
      EXPECT_EQ(Game->RollEnemyKind(uint8_t(r.a), uint8_t(r.b)), high ? r.highest : r.lowest)
          << "A " << r.a << ", B " << r.b << ", r " << r.r;
    }
  }
  // Random(10) = 5, and only 5, turns the chosen kind into the supply carrier.
  Game->Level = 1;
  for (int v = 0; v < 10; ++v) {
    ForceDraws({{10, v}});
    EXPECT_EQ(Game->ChooseEnemyKind() == 9, v == 5) << "Random(10) = " << v;
  }
}

}  // namespace
