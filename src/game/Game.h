// One game in progress.
#pragma once

#include <cstdint>

#include "platform/Surface.h"

class TMyShip;
class TMap;
class TEnemyEngine;
class THit;
class TBonus;
class TDDProgress;

class TGame {
 public:
  TGame();
  ~TGame();
  TGame(const TGame&) = delete;
  TGame& operator=(const TGame&) = delete;

  // One frame of the game on the back surface: input, the current phase's step, drawing.
  void DoFrame(platform::Surface* surface);

  uint8_t Level = 1;                 // current level
  TMyShip* Ship = nullptr;           // the player ship, owned
  TMap* Map = nullptr;               // the map, owned
  TEnemyEngine* Engine = nullptr;    // the unit manager, owned
  uint16_t Kills = 0;                // units destroyed in the current level
  int32_t Score = 0;
  uint16_t Ammo[5] = {};             // ammunition of weapons 0..4
  TDDProgress* HealthBar = nullptr;  // health bar at (442, 35), owned
  THit* Hits[20] = {};               // hit and explosion effects; empty slots are null
  TBonus* Bonuses[4] = {};           // bonuses lying at the bottom of the screen
  int8_t Phase = -2;                 // -2, -1, 0, 1 or 3
  uint32_t Now = 0;                  // tick read in the current phase step
  uint32_t PhaseStart = 0;           // tick at which the banner or game-over phase began
  uint32_t FreezeStart = 0;          // tick at which the freeze bonus was taken
  uint8_t Lives = 3;                 // lives left
  int8_t Health = 100;               // health of the current life, 100 = full
  uint8_t Weapon = 0;                // selected weapon 0..4
};

// The current game: created by the main menu's New game command, kept after the game ends
// so that the name entry and the score sending can read it, freed at shutdown.
extern TGame* Game;
