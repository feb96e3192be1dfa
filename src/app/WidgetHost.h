// What the widgets and button groups read from the main window and ask of the screens. The
// widgets include this instead of the main window's and the screens' headers.
#pragma once

#include <cstdint>

// The last pointer position in back-surface pixels.
extern int32_t MouseX, MouseY;
// True while the pointer, not the keyboard, chooses the highlighted button (the main
// window's FMouseDriven); false when there is no main window.
bool PointerDrivesHighlight();
// Acts on the entry chosen in the current screen's button group (a click, or Enter).
void HandleCommand();
