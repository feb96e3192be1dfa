// The game controllers on SDL2's GameController API: every controller SDL knows a mapping
// for is opened when it is connected (also those connected before the start, which SDL
// reports as connected at once) and closed when it goes; its reports become the program's
// events by the rules of ControllerMap.h.
//
// Start fails quietly: without SDL's controller subsystem the program runs on the keyboard
// and the mouse alone. SDL delivers no controller presses while another window has the
// focus (only releases), so nothing is pressed behind the player's back.
//
// Single-threaded: the window thread; SDL types are only forward-declared here.
#pragma once

#include <cstdint>
#include <deque>
#include <map>

#include "platform/Window.h"
#include "platform/sdl/ControllerMap.h"

union SDL_Event;
struct _SDL_GameController;

namespace platform {

class SdlControllers {
 public:
  SdlControllers() = default;
  SdlControllers(const SdlControllers&) = delete;
  SdlControllers& operator=(const SdlControllers&) = delete;
  ~SdlControllers() { Stop(); }

  // Starts SDL's controller subsystem; false when it cannot be used.
  bool Start();
  // Closes every controller and stops the subsystem.
  void Stop();

  // Whether the SDL event is a controller's; if so its events are appended to out.
  bool Translate(const SDL_Event& in, std::deque<Event>& out);
  // The window lost the focus: every key a controller holds goes up.
  void ReleaseAll(std::deque<Event>& out) { map_.ReleaseAll(out); }
  // Controllers open now.
  int Count() const { return int(open_.size()); }

  // Without a window (tests): takes the controller events from SDL's queue and translates
  // them; every other event in the queue is dropped.
  void Poll(std::deque<Event>& out);

 private:
  bool started_ = false;
  std::map<int32_t, _SDL_GameController*> open_;  // by SDL's joystick instance id
  ControllerMap map_;
};

}  // namespace platform
