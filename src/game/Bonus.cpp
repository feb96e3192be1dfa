/*
 * Draws a pick-up each frame and tests its box against the ship's. On contact it plays the bonus
 * sound and applies its kind's effect to the current game; otherwise it finishes once older than
 * its life.
 */
#include "game/Bonus.h"

#include <algorithm>

#include "audio/Sound.h"
#include "game/EnemyEngine.h"
#include "game/EnemyShip.h"
#include "game/Game.h"
#include "game/MyShip.h"
#include "game/Random.h"
#include "gfx/Graphics.h"
#include "gfx/PackSizes.h"
#include "gfx/Sprites.h"
#include "platform/Clock.h"

TBonus::TBonus(int16_t x) : Kind(uint8_t(Random(kBonusKinds))), X(x), Born(GetTickCount()) {}

bool TBonus::DoFrame(platform::Surface* surface) {
  // The bonus pictures lie side by side in one pack row, so kind 2 takes the cell from 2 *
  // kBonusCellWidth to 3 * kBonusCellWidth.
  const TRect cell{kBonusCellWidth * Kind, 0, kBonusCellWidth * (Kind + 1), kBonusCellHeight};
  DrawSprite(GameImages[kPackBonuses], surface, cell, X, kBonusTop);

  const TRect mine = GetRect(), ship = Game->Ship->GetRect();
  // The boxes overlap only when both intersections have positive length; boxes whose edges just
  // touch do not count.
  const bool touches = std::max(mine.Left, ship.Left) < std::min(mine.Right, ship.Right) &&
                       std::max(mine.Top, ship.Top) < std::min(mine.Bottom, ship.Bottom);
  if (touches) {
    PlaySound(kSoundBonus);
    Apply();
    return true;
  }
  return GetTickCount() - Born > kBonusLifeMs;
}

void TBonus::Apply() const {
  TGame& g = *Game;
  switch (Kind) {
    case kBonusHeavyShells: g.Ammo[3] += 10; break;
    case kBonusShells: g.Ammo[1] += 10; break;
    case kBonusHeavyFan: g.Ammo[4] += 10; break;
    case kBonusShellPairs: g.Ammo[2] += 10; break;
    case kBonusRepair: {
      const int health = g.Health + 50;
      // Health 70 gives 120, which is stored as 100.
      g.Health = int8_t(health < 0 || health > 100 ? 100 : health);
      break;
    }
    case kBonusFreeze:
      g.Engine->Active = false;
      g.FreezeStart = GetTickCount();
      break;
    case kBonusScore: g.Score += 100; break;
    case kBonusAlly:
      // Only the first empty ally slot is filled; with all five taken, the bonus adds no ally.
      for (std::unique_ptr<TEnemyShip>& ally : g.Engine->Allies) {
        if (ally) continue;
        ally = TEnemyShip::Create(kUnitAllyBomber);
        if (ally) ally->X = X;
        break;
      }
      break;
  }
}
