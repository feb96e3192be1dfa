#include "game/Game.h"

#include "gfx/DXCtrl.h"
#include "platform/Clock.h"

TGame* Game = nullptr;

TGame::TGame() : HealthBar(new TDDProgress(442, 35)), PhaseStart(GetTickCount()) {}

// The ship, map, unit manager, effects and bonuses are not made yet; only the health bar
// is owned so far.
TGame::~TGame() { delete HealthBar; }
