// What the widgets and button groups receive from the program above them: the pointer
// position that the main window writes, and two answers lent at start (the main window
// installs them when it is made). Until then the pointer never drives the highlight and a
// chosen entry does nothing, as without a main window.
#pragma once

#include <cstdint>

// The last pointer position in back-surface pixels.
extern int32_t MouseX, MouseY;

struct TWidgetHost {
  // True while the pointer, not the keyboard, chooses the highlighted button.
  bool (*PointerDrivesHighlight)() = [] { return false; };
  // Acts on the entry chosen in the current screen's button group (a click, or Enter).
  void (*HandleCommand)() = [] {};
};

extern TWidgetHost WidgetHost;
