// Aircraft: where each kind starts and how fast it flies, the heights below which the
// bomber and the ally drop their bombs, and when they are freed at the screen's edges.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameFixture.h"
#include "game/MyShip.h"

namespace {

class Aircraft : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    SetMap({{1, 0, 0, 150}, {3, 0, 592, 331}});
    Game->Phase = 1;
    Game->Ship->X = 0;
    Tick();
  }
  TEnemyShip* Put(int kind, int16_t x, int16_t y) {
    Game->Engine->Clear();
    return kind == 10 ? PutAlly(0, x, y) : PutEnemy(0, uint8_t(kind), x, y);
  }
  TEnemyShip* Slot(int kind) {
    return kind == 10 ? Game->Engine->Allies[0].get() : Game->Engine->Enemies[0].get();
  }
};

TEST_F(Aircraft, EachAircraftStartsAtItsEdgeAndFliesStraightAtItsSpeed) {
  struct Row {
    int kind;
    int y;   // where it starts
    int dy;  // its step a frame
    bool randomX;
  } rows[] = {
      {7, 0, 3, true},       // bomber: down from the top
      {8, 0, 1, true},       // gunship
      {9, 600, -1, true},    // supply carrier: up from the bottom
      {10, 600, -3, false},  // ally bomber: its x comes from the bonus
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("kind " + std::to_string(r.kind));
    for (const bool highest : {false, true}) {
      if (highest) {
        AllDrawsHighest();
      } else {
        AllDrawsLowest();
      }
      const std::unique_ptr<TEnemyShip> u(TEnemyShip::Create(uint8_t(r.kind)));
      ASSERT_NE(u, nullptr);
      EXPECT_EQ(u->Y, r.y);
      EXPECT_EQ(u->DX, 0);
      EXPECT_EQ(u->DY, r.dy);
      if (r.randomX) {
        EXPECT_EQ(u->X, highest ? 80 + 659 : 80) << "x is 80 + Random(660)";
      }
    }
    ForceDraws({{15, 0}});  // no other enemy comes in
    TEnemyShip* u = Put(r.kind, 300, 300);
    ASSERT_NE(u, nullptr);
    Frames(5);
    ASSERT_EQ(Slot(r.kind), u);
    EXPECT_EQ(u->X, 300);
    EXPECT_EQ(u->Y, 300 + 5 * r.dy);
  }
}

// Each frame moves an aircraft first and then lets it fire: the bomber once its top edge is
// below 560, the ally once it is above 500 and Random(6) gives 5.
TEST_F(Aircraft, TheBomberBombsBelow560AndTheAllyAbove500OneFrameInSix) {
  struct Row {
    const char* what;
    int kind;
    int16_t y;
    int roll;            // of Random(6)
    int bombs1, bombs2;  // after the first and the second frame
  } rows[] = {
      {"bomber", 7, 557, 0, 0, 1},           // at 560 after the first step: not yet below
      {"ally rolling 5", 10, 503, 5, 0, 2},  // at 500 not yet above; at 497 a pair
      {"ally rolling 4", 10, 503, 4, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ForceDraws({{15, 0}, {6, r.roll}});
    TEnemyShip* u = Put(r.kind, 300, r.y);
    ASSERT_NE(u, nullptr);
    Frames();
    EXPECT_EQ(ShotCount(*u->Gun), r.bombs1);
    Frames();
    ASSERT_EQ(ShotCount(*u->Gun), r.bombs2);
    for (int i = 0; i < r.bombs2; ++i) {
      EXPECT_EQ(int(u->Gun->Shots[i]->Kind), 3) << "a bomb";
      EXPECT_EQ(u->Gun->Shots[i]->Angle, 0.0);
    }
    if (r.kind == 7 && r.bombs2 == 1) {
      // Below the bomber's muzzle: its mount (44, 27) less gun kind 6's correction (2, 10).
      EXPECT_EQ(u->Gun->Shots[0]->X, 300 + 44 - 2);
      EXPECT_EQ(u->Gun->Shots[0]->Y, 563 + 27 - 10);
    }
    if (r.kind == 10 && r.bombs2 == 2) {
      // 50 and 150 pixels left of the muzzle, 80 above it.
      EXPECT_EQ(u->Gun->Shots[1]->X, u->Gun->Shots[0]->X - 100);
      EXPECT_EQ(u->Gun->Shots[0]->X, u->Gun->MuzzleX - 50);
      EXPECT_EQ(u->Gun->Shots[0]->Y, u->Gun->MuzzleY - 80);
      EXPECT_EQ(u->Gun->Shots[1]->Y, u->Gun->MuzzleY - 80);
    }
  }
}

TEST_F(Aircraft, EnemyAircraftAreFreedPastTheScreensEdgesAndAlliesNever) {
  struct Row {
    int kind;
    int16_t y;
    bool kept;
    int yAfter;
  } rows[] = {
      {7, 601, true, 604},  // tested before its step
      {7, 602, false, 0},   // below 601: freed
      {8, 602, false, 0},     {8, 601, true, 602},
      {9, -100, true, -101},  {9, -101, false, 0},  // above -100: freed
      {10, -101, true, -104},                       // an ally keeps its slot and flies on
      {10, 700, true, 697},
  };
  ForceDraws({{15, 0}});
  for (const Row& r : rows) {
    TEnemyShip* u = Put(r.kind, 300, r.y);
    ASSERT_NE(u, nullptr);
    Frames();
    EXPECT_EQ(Slot(r.kind) != nullptr, r.kept) << "kind " << r.kind << " at " << r.y;
    if (r.kept && Slot(r.kind)) {
      EXPECT_EQ(Slot(r.kind)->Y, r.yAfter) << "kind " << r.kind;
    }
  }
}

}  // namespace
