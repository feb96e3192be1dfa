#include "game/Game.h"

#include "game/CurrentGame.h"

#include "gfx/DXCtrl.h"
#include "platform/Clock.h"

TGame* Game = nullptr;

TGame::TGame() : HealthBar(new TDDProgress(442, 35)), PhaseStart(GetTickCount()) {}

// The ship, map, unit manager, effects and bonuses are not made yet; only the health bar
// is owned so far.
TGame::~TGame() { delete HealthBar; }

// The game world comes with its own classes; until then a game shows only the sea that
// the screen tiles behind it.
void TGame::DoFrame(platform::Surface*) {}

bool CurrentGameHealth(int8_t& health) {
  if (!Game) return false;
  health = Game->Health;
  return true;
}

int32_t CurrentGameScore() { return Game ? Game->Score : 0; }
