// The rules that turn the window system's reports about the window into program events.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/WindowEvents.h"

namespace {

using platform::Event;
using platform::EventType;
using platform::WindowChange;

TEST(WindowEventFilter, OnlyAReturnFromMinimisedIsARestore) {
  struct Case {
    const char* what;
    std::vector<WindowChange> reports;
    std::vector<EventType> events;
  } cases[] = {
      // The window manager reports "restored" when a window leaves the maximised state;
      // the program has already switched to full screen on the maximise.
      {"out of maximised",
       {WindowChange::Maximized, WindowChange::Restored},
       {EventType::Maximize}},
      {"restored without having been minimised", {WindowChange::Restored}, {}},
      {"minimised and back",
       {WindowChange::Minimized, WindowChange::Restored},
       {EventType::Minimize, EventType::Restore}},
      // A second "restored" after the return is the maximised state ending again.
      {"minimised, back, then out of maximised",
       {WindowChange::Minimized, WindowChange::Restored, WindowChange::Maximized,
        WindowChange::Restored},
       {EventType::Minimize, EventType::Restore, EventType::Maximize}},
      {"focus, move and close pass through",
       {WindowChange::FocusLost, WindowChange::FocusGained, WindowChange::Moved,
        WindowChange::Close, WindowChange::Exposed, WindowChange::Other},
       {EventType::Deactivate, EventType::Activate, EventType::Move, EventType::CloseRequest,
        EventType::Expose}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::WindowEventFilter filter;
    std::vector<EventType> got;
    for (WindowChange r : c.reports) {
      Event e;
      if (filter.Translate(r, e)) got.push_back(e.Type);
    }
    EXPECT_EQ(got, c.events);
  }
}

}  // namespace
