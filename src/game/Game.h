// One game in progress.
#pragma once

#include <cstdint>

class TGame {
 public:
  int8_t Health = 100;  // health of the current life, 100 = full
};

// The current game: created by the main menu's New game command, kept after the game ends
// so that the name entry and the score sending can read it, freed at shutdown.
extern TGame* Game;
