// The screen the program shows. Only the program's own layer reads and changes it: the
// layers below report what happened (a game's end through game/GameHost.h, the outcome
// of sending a result as SubmitScore's value) and the screens choose the next one.
#pragma once

#include <cstdint>

// The current screen: one of the values below; any other value draws nothing and reacts
// to nothing.
extern int32_t ScreenState;

enum : int32_t {
  // clang-format off
  gsIntroDrop = 0,         // intro, first phase: two words slide vertically
  gsMainMenu = 1,
  gsPlaying = 2,           // a game in progress
  gsOptions = 3,
  gsHighScores = 4,
  gsHelp1 = 5,
  gsExitConfirm = 7,       // "Exit game?" outside a game: leaves the program
  gsClearConfirm = 8,      // clear the high-score table?
  gsPaused = 33,
  gsEnterName = 34,        // name entry after a score that enters the table
  gsSendAsk = 35,          // send the score to the world table?
  gsQuitGameConfirm = 36,  // "Exit game?" during a game: ends the game
  gsSendFailed = 38,       // the score server did not answer; repeat?
  gsSending = 39,          // "Please wait..." while the score is sent
  gsHelp2 = 51,
  gsHelp3 = 52,
  gsHelp4 = 53,
  gsHelp5 = 54,
  gsHelp6 = 55,
  gsIntroSplit = 100,      // intro, second phase: the words slide apart
  // clang-format on
};
