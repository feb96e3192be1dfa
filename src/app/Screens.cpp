#include "app/Screens.h"

// The screen state machine fills this in: it reads the current screen's group (MouseOver
// and the highlighted entry) and starts a game, moves between screens or changes settings.
void HandleCommand() {}
