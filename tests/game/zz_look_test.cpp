// THROWAWAY: not committed.
#include <cmath>
#include <cstdio>
#include <string>

#include "game/EnemyEngine.h"
#include "game/EnemyShip.h"
#include "game/MyShip.h"
#include "game/Gunner.h"
#include "GameFixture.h"

namespace {

// Writes the surface as a binary PPM of 800 x 600 pixels, splitting each 0x00RRGGBB pixel into
// red, green and blue bytes in that order.
void Save(platform::Surface* s, const std::string& name) {
  FILE* f = std::fopen(("/tmp/look/" + name + ".ppm").c_str(), "wb");
  std::fprintf(f, "P6\n800 600\n255\n");
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      uint32_t p = s->Pixel(x, y);
      unsigned char rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
      std::fwrite(rgb, 1, 3, f);
    }
  std::fclose(f);
}

using Look = GameFixture;

// The DISABLED_ prefix makes Google Test skip this unless disabled tests are asked for; the LEVEL
// environment variable picks the level, 1 when unset.
TEST_F(Look, DISABLED_Play) {
  int level = std::getenv("LEVEL") ? std::atoi(std::getenv("LEVEL")) : 1;
  Game->Level = uint8_t(level);
  Frames(1);
  Frames(20);
  Save(Back(), "a_sailin");
  ASSERT_TRUE(RunUntilPhase(0));
  Frames(5);
  Save(Back(), "b_banner");
  ASSERT_TRUE(RunUntilPhase(1));
  Game->Ammo[1] = 30; Game->Ammo[3] = 20; Game->Ammo[4] = 10; Game->Ammo[2] = 5;
  Key(DIK_RCONTROL, true);
  int saved = 0;
  // Plays at most 4000 frames, stopping early once the phase reaches 3.
  for (int f = 0; f < 4000 && Game->Phase != 3; ++f) {
    // wander
    int phase = (f / 60) % 4;
    Key(DIK_LEFT, phase == 0);
    Key(DIK_RIGHT, phase == 2);
    {
      // aim at the first enemy
      TGunner* g = Game->Ship->Guns[Game->Ship->ActiveGun()];
      double want = g->Angle;
      // Aims at the first enemy whose kind is below 9; with none, the wanted angle stays the gun's
      // own and no turn key is held.
      for (TEnemyShip* e : Game->Engine->Enemies) if (e && e->Kind < 9) {
        double dx = e->X + e->Width() / 2 - (Game->Ship->X + g->MountX), dy = e->Y + e->Height() / 2 - (510 + g->MountY);
        // Turns the atan2 bearing into the gun's angle, wrapped into 0..2π.
        want = std::atan2(dy, dx) - 3.14159265 / 2; if (want < 0) want += 2 * 3.14159265; break; }
      Key(DIK_UP, want > g->Angle + 0.03);
      Key(DIK_DOWN, want < g->Angle - 0.03);
    }
    // At frame 150 of each 300, switches to the next of weapons 0..4.
    if (f % 300 == 150) Game->Weapon = uint8_t((f / 300) % 5);
    Frames();
    if (f % 250 == 249 && saved < 12) Save(Back(), "c_play" + std::to_string(saved++));
  }
  std::printf("phase %d level %d kills %d score %d lives %d\n", Game->Phase, Game->Level, Game->Kills, Game->Score, Game->Lives);
  // Forces a death on the last life so that the game over screens can be captured.
  Game->Lives = 1; Game->Health = -3;
  Frames(1);
  Save(Back(), "d_death0");
  Frames(12);
  Save(Back(), "d_death1");
  ASSERT_TRUE(RunUntilPhase(3));
  Frames(10);
  Save(Back(), "d_over");
  Frames(300);
  std::printf("screen %d\n", ScreenState);
}

}  // namespace
