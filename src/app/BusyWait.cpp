#include "app/BusyWait.h"

#include <chrono>
#include <exception>
#include <future>
#include <system_error>
#include <vector>

#include "app/Main.h"

namespace {

// How often the window thread looks at the window while it waits: short enough that a
// redraw request is answered before the player notices, long enough not to spin.
constexpr auto kPollInterval = std::chrono::milliseconds(10);

enum class Handling { Now, Hold, Drop };

Handling HandlingOf(platform::EventType type) {
  using platform::EventType;
  switch (type) {
    case EventType::Expose:
    case EventType::Move:
    case EventType::Resize:
    case EventType::KeyUp:
    case EventType::MouseUp: return Handling::Now;
    case EventType::Activate:
    case EventType::Deactivate:
    case EventType::Minimize:
    case EventType::Restore:
    case EventType::ControllerLost: return Handling::Hold;
    case EventType::KeyDown:
    case EventType::MouseMove:
    case EventType::MouseDown:
    case EventType::MouseWheel:
    case EventType::CloseRequest:
    case EventType::Maximize: return Handling::Drop;
  }
  return Handling::Drop;
}

}  // namespace

void RunWhileWindowWaits(const std::function<void()>& work) {
  if (!Form1 || !Form1->Window().IsOpen()) {
    work();
    return;
  }
  std::future<void> done;
  try {
    done = std::async(std::launch::async, work);
  } catch (const std::system_error&) {
    // No thread to be had: the work blocks the window instead.
    work();
    return;
  }
  platform::Window& window = Form1->Window();
  std::vector<platform::Event> held;
  for (;;) {
    const bool finished = done.wait_for(kPollInterval) == std::future_status::ready;
    platform::Event e;
    while (window.PollEvent(e)) {
      switch (HandlingOf(e.Type)) {
        case Handling::Now: Form1->Dispatch(e); break;
        case Handling::Hold: held.push_back(e); break;
        case Handling::Drop: break;
      }
    }
    if (finished) break;
  }
  for (const platform::Event& e : held) Form1->Dispatch(e);
  done.get();  // throws what work threw
}
