// The window system's reports about the window, turned into the program's window events.
// SDL-free, so that the rules can be tested without a display.
#pragma once

#include "platform/Window.h"

namespace platform {

// What the window system reports about the window (SDL's window events).
enum class WindowChange {
  FocusGained,
  FocusLost,
  Minimized,
  Maximized,
  Restored,  // back from minimised, or out of the maximised state
  Moved,
  Exposed,
  Close,
  Other,
};

// A "restored" report is the program's Restore only after a "minimised" one.
class WindowEventFilter {
 public:
  // The program's event for a change; false when the change means nothing to the program.
  bool Translate(WindowChange change, Event& out);

 private:
  bool minimized_ = false;
};

}  // namespace platform
