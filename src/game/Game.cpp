#include "game/Game.h"

TGame* Game = nullptr;
