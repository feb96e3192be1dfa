// The screen state machine: one table with a row per screen state (Screens.cpp) holding what
// the screen draws, what it does with a chosen entry and with a key, whether it refuses the
// close box, and for a help page its picture and neighbours. Adding a screen is adding its
// state to app/ScreenState.h and its functions and row to Screens.cpp; DrawScreen,
// HandleCommand, KeyPress and FormCloseQuery read the row.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Surface.h"

class TDDEdit;
class TForm1;
class TGame;

// No screen: a help page without a neighbour on that side.
constexpr int32_t kNoScreen = -1;

struct TScreen {
  int32_t State;
  // Draws the screen on the back surface (the intro moves on to its next phase here).
  void (*Draw)(TForm1& form, platform::Surface* back);
  // Acts on the chosen entry of the screen's buttons; null: presses do nothing.
  void (*Command)();
  // One key press; false: drop the remaining keys of this poll. Null: keys do nothing.
  bool (*Key)(TForm1& form, uint8_t key);
  bool RefusesClose;  // the close box is refused here (the exit question is not asked)
  // Still: once a frame repeats the one before, the picture and what the frames keep change
  // only on input (and when a text field's caret turns). The program then sleeps until
  // input arrives instead of stepping frames that would repeat.
  bool Still;
  int HelpImage = -1;                                  // a help page's menu image
  int32_t PrevHelp = kNoScreen, NextHelp = kNoScreen;  // a help page's neighbours
};

// The row of a screen state; null for a state without one, which draws nothing and reacts to
// nothing.
const TScreen* FindScreen(int32_t state);

// The text field a screen draws (its caret turns with time); null for the others.
const TDDEdit* ScreenTextField(int32_t state);

// One key press on the screen that was current when the press was read. The tests of a
// row run in order even when one of them changes the screen. False: drop the remaining
// keys of this poll.
bool KeyPress(TForm1& form, int32_t state, uint8_t key);

// A game is in progress and in its playing phase on the game screen (Input.cpp).
bool Playing();
// The weapon above the selected one that has ammunition, else weapon 0 (Input.cpp).
uint8_t WeaponAbove(const TGame& game);

// The intro's animation counter: pixels fallen in the first phase, pixels apart in the
// second.
extern uint32_t IntroOffset;

// Acts on the entry chosen in the current screen's button group (a click, or a key that
// sets the group's MouseOver first). Does nothing unless the group's MouseOver is set, except
// on the intro (any press goes to the main menu) and the options screen (a press beside the
// options still clicks).
void HandleCommand();

// The world high-score page of the score server.
std::string WorldHighScoresUrl();
