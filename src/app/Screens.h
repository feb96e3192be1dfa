// The screen state machine: what each screen does with a chosen entry, and the intro's
// animation counter. What each screen draws is TForm1::DrawScreen (Screens.cpp).
#pragma once

#include <cstdint>
#include <string>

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
