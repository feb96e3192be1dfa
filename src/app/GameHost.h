// What the game world reads from the main window each game frame and asks of the pointer.
// The game includes this instead of the main window's header.
#pragma once

#include <cstdint>

#include "app/ScreenState.h"
#include "platform/Input.h"

// Reads the keyboard's immediate state (256 bytes by scan code, 0x80 = held) and the mouse
// state (zeroed first: relative motion since the last read, wheel, buttons). A device that
// is missing or cannot be read leaves its bytes zero.
void ReadGameInput(uint8_t keys[256], platform::MouseState& mouse);
// Keeps the hidden pointer inside the window while a game runs.
void KeepPointerInWindow();
// Shows (true) or hides (false) the pointer; the window keeps a counter and shows the
// pointer while it is 0 or more. Returns the new count.
int ShowCursor(bool show);
