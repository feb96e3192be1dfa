// The current game's values that the widgets, the high-score table and the score sending
// read, without the game's classes.
#pragma once

#include <cstdint>

// False when there is no current game; otherwise the health of its current life.
bool CurrentGameHealth(int8_t& health);
// The current game's score, 0 when there is none.
int32_t CurrentGameScore();
