// What the game world receives from the program above it each game frame and at a game's
// end, lent at start (the main window installs it when it is made). Until then the game
// reads no input, the pointer is left alone and the end of a game changes no screen, as
// without a main window.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/Input.h"

struct TGameHost {
  // Reads the keyboard's immediate state (256 bytes by scan code, 0x80 = held) and the
  // mouse state (zeroed first: relative motion since the last read, wheel, buttons). A
  // device that is missing or cannot be read leaves its bytes zero.
  void (*ReadGameInput)(uint8_t keys[256], platform::MouseState& mouse) =
      [](uint8_t keys[256], platform::MouseState& mouse) {
        std::fill(keys, keys + 256, uint8_t(0));
        mouse = platform::MouseState{};
      };
  // Keeps the hidden pointer inside the window while a game runs.
  void (*KeepPointerInWindow)() = [] {};
  // Shows (true) or hides (false) the pointer; the window keeps a counter and shows the
  // pointer while it is 0 or more. Returns the new count (0 without a window).
  int (*ShowCursor)(bool show) = [](bool) { return 0; };
  // "Game Over" has been shown for its time: the main menu takes over and the pointer shows
  // again, then the name entry when entersTable (the score beats the table's tenth).
  void (*GameEnded)(bool entersTable) = [](bool) {};
};

extern TGameHost GameHost;
