#include "platform/sdl/WindowEvents.h"

namespace platform {

bool WindowEventFilter::Translate(WindowChange change, Event& out) {
  out = Event{};
  switch (change) {
    case WindowChange::FocusGained: out.Type = EventType::Activate; return true;
    case WindowChange::FocusLost: out.Type = EventType::Deactivate; return true;
    case WindowChange::Minimized:
      minimized_ = true;
      out.Type = EventType::Minimize;
      return true;
    case WindowChange::Maximized: out.Type = EventType::Maximize; return true;
    case WindowChange::Restored:
      // Also reported when the window leaves the maximised state: only a return from
      // being minimised is the program's Restore.
      if (!minimized_) return false;
      minimized_ = false;
      out.Type = EventType::Restore;
      return true;
    case WindowChange::Moved: out.Type = EventType::Move; return true;
    case WindowChange::Exposed: out.Type = EventType::Expose; return true;
    case WindowChange::Close: out.Type = EventType::CloseRequest; return true;
    case WindowChange::Other: return false;
  }
  return false;
}

}  // namespace platform
