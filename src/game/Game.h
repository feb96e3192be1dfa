// One game in progress, from the start of a new game to "Game Over": the phases of a
// level (setup, sail-in, banner, play), the heads-up display, the level progression and
// the game's end, which hands the screen back to the menus or to the name entry.
//
// Phases: -2 level setup (remaining effects play one at a time, then the level is laid
// out), -1 sail-in (the ship enters from the left at 5 pixels a frame), 0 the level banner
// for 2000 ms, 1 playing, 3 "Game Over" for 4000 ms. A won level and a lost life both go
// back to -2. After the last ship the level setup plays its explosions and then shows
// "Game Over" instead of laying out the level again; from the last ship's loss on, the top
// panel keeps the final level, score and lives.
//
// Every game object reaches the game through the global Game, which the main window sets
// when it creates the game.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Input.h"
#include "platform/Surface.h"

class TMyShip;
class TMap;
class TEnemyEngine;
class THit;
class TBonus;
class TDDProgress;

// The phases of a game, the values of TGame::Phase.
enum TGamePhase : int8_t {
  kPhaseLevelSetup = -2,  // remaining effects play, then the level is laid out
  kPhaseSailIn = -1,      // the ship enters from the left
  kPhaseBanner = 0,       // the level banner for 2000 ms
  kPhasePlaying = 1,      // the player plays
  kPhaseGameOver = 3,     // "Game Over" for 4000 ms, then the menus
};

// The highest enemy slot in use: min(Level, 9), set by each map layout.
extern uint8_t MaxEnemyIndex;

class TGame {
 public:
  // Hides the pointer, seeds the game's random numbers from the clock and makes the map
  // (no pieces yet), the unit manager (inactive, empty), the ship and the health bar.
  TGame();
  ~TGame();
  TGame(const TGame&) = delete;
  TGame& operator=(const TGame&) = delete;

  // One frame of the game on the back surface: input, the current phase's step, drawing.
  void DoFrame(platform::Surface* surface);

  // True when (x, y) is not in the map's water.
  bool IsLand(int16_t x, int16_t y) const;
  // The kind (0..9) of a new enemy for the current level: a mix that follows Level mod 10,
  // and one unit in ten the supply carrier.
  uint8_t ChooseEnemyKind();
  // Sea ship (0..3) when Random(100) <= a, land unit (4..6) below a + b, aircraft (7, 8)
  // from there on.
  uint8_t RollEnemyKind(uint8_t a, uint8_t b);

  // Starts an effect of the kind with its top-left corner at (x, y) in the first empty
  // effect slot. False, and nothing is created, when all 20 are busy.
  bool SpawnHit(uint8_t kind, int16_t x, int16_t y);
  // The top panel with the game's standing (lives, level, score) and no weapons: shown
  // at the end of a game and behind the name entry and the sending of the result.
  void DrawFinalPanel(platform::Surface* surface) const;

  // Subtracts damage from Health. Health stops at its lowest value rather than wrapping
  // round to a positive one when several hits land before the ship's next frame.
  void TakeDamage(int damage);

  uint8_t Level = 1;                     // current level
  std::unique_ptr<TMyShip> Ship;         // the player ship
  std::unique_ptr<TMap> Map;             // the map
  std::unique_ptr<TEnemyEngine> Engine;  // the unit manager
  uint16_t Kills = 0;                    // units destroyed in the current level
  int32_t Score = 0;
  uint16_t Ammo[5] = {};                   // ammunition of weapons 0..4
  std::unique_ptr<TDDProgress> HealthBar;  // health bar at (442, 35)
  std::unique_ptr<THit> Hits[20];          // hit and explosion effects; empty slots are null
  std::unique_ptr<TBonus> Bonuses[4];      // bonuses lying at the bottom of the screen
  int8_t Phase = kPhaseLevelSetup;         // a TGamePhase
  uint32_t Now = 0;                        // tick read in the current phase step
  uint32_t PhaseStart = 0;                 // tick at which the banner or game-over phase began
  uint32_t FreezeStart = 0;                // tick at which the freeze bonus was taken
  uint8_t Lives = 3;                       // lives left
  int8_t Health = 100;                     // health of the current life, 100 = full
  uint8_t Weapon = 0;                      // selected weapon 0..4

  // The input state read at the start of the frame: the keyboard by scan code (0x80 =
  // held) and the mouse's motion and buttons since the last frame.
  uint8_t Keys[256] = {};
  platform::MouseState Mouse;

 private:
  void DrawTopPanel(platform::Surface* surface) const;
  void DrawBanner(platform::Surface* surface) const;
  void DrawHud(platform::Surface* surface) const;
  void DrawStanding(platform::Surface* surface) const;
  void BeginGameOver();
  void LevelSetup(platform::Surface* surface);
  void SailIn(platform::Surface* surface);
  void Banner(platform::Surface* surface);
  void Play(platform::Surface* surface);
  void GameOver(platform::Surface* surface);
};

// The current game: created by the main menu's New game command, kept after the game ends
// so that the name entry and the score sending can read it, freed at shutdown.
extern TGame* Game;

// The current game's score, 0 when there is none.
int32_t CurrentGameScore();
