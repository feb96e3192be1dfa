// What the program must hold after every frame step, whatever the player does. Each check
// returns the first breach it finds as one line, or an empty text when everything holds.
#pragma once

#include <cstdint>
#include <string>

#include "platform/headless/HeadlessWindow.h"

class TGame;

// What the bot saw just before a frame step: the screen and, when the step continues the
// same game, that game's phase.
struct FrameStart {
  int32_t State = 0;
  bool SameGame = false;  // no new game was created during the step
  int8_t Phase = 0;       // the current game's phase, when there is one
};

class Invariants {
 public:
  // A new program start: nothing is known of earlier games.
  void ProgramStarted();
  // A new game was created (the New game command ran).
  void GameStarted();

  // The whole program after one pass of the message loop (events, frame step, keys).
  std::string AfterFrame(const platform::HeadlessWindow& window, const FrameStart& start);

  // A change of screen across one step in which at most `steps` screen changes can happen
  // (one per key press read, one per pointer press, one for the frame itself).
  static std::string Transition(int32_t from, int32_t to, int steps);
  // One of the screens of the state table.
  static bool KnownScreen(int32_t state);

  // The highest level seen in any game.
  int HighestLevel() const { return highestLevel_; }

 private:
  std::string CheckGame(const TGame& g, const FrameStart& start);
  std::string CheckWorld(const TGame& g);

  bool inGame_ = false;  // a game was started in this program
  int32_t lastScore_ = 0;
  uint8_t lastLives_ = 3;
  uint8_t lastLevel_ = 1;
  bool played_ = false;  // a playing frame has run in the current game
  int highestLevel_ = 0;
  // The allies of the last frame and their heights: an ally only ever climbs.
  const void* allies_[5] = {};
  int allyY_[5] = {};
};
