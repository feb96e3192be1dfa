/*
 * Turns SDL game-controller events into the program's events. Translate opens each controller SDL
 * announces and keeps it in open_ under its joystick instance id; button, axis and removal reports
 * from controllers in open_ go to map_, which appends events to the caller's queue. Stop closes
 * every controller held and quits the subsystem only if Start succeeded. Poll feeds SDL's whole
 * queue through Translate.
 */
#include "platform/sdl/SdlControllers.h"

#include <SDL.h>

namespace platform {

// The PadButton and PadAxis values are handed on as SDL's own indices, so each must equal SDL's
// constant; a mismatch stops the build.
static_assert(int(PadButton::A) == SDL_CONTROLLER_BUTTON_A);
static_assert(int(PadButton::B) == SDL_CONTROLLER_BUTTON_B);
static_assert(int(PadButton::Start) == SDL_CONTROLLER_BUTTON_START);
static_assert(int(PadButton::LeftShoulder) == SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
static_assert(int(PadButton::RightShoulder) == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
static_assert(int(PadButton::DpadUp) == SDL_CONTROLLER_BUTTON_DPAD_UP);
static_assert(int(PadButton::DpadDown) == SDL_CONTROLLER_BUTTON_DPAD_DOWN);
static_assert(int(PadButton::DpadLeft) == SDL_CONTROLLER_BUTTON_DPAD_LEFT);
static_assert(int(PadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(int(PadAxis::LeftX) == SDL_CONTROLLER_AXIS_LEFTX);
static_assert(int(PadAxis::LeftY) == SDL_CONTROLLER_AXIS_LEFTY);

bool SdlControllers::Start() {
  // The guard keeps repeated Starts to one subsystem reference, which the single quit in Stop
  // balances.
  if (started_) return true;
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  return started_;
}

void SdlControllers::Stop() {
  for (auto& [id, controller] : open_) SDL_GameControllerClose(controller);
  open_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started_ = false;
}

bool SdlControllers::Translate(const SDL_Event& in, std::deque<Event>& out) {
  switch (in.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // Here which is a device index, while the other cases carry an instance id, so the id is
      // read back from the opened controller.
      SDL_GameController* controller = SDL_GameControllerOpen(in.cdevice.which);
      if (!controller) return true;
      const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      // A controller already open is reported again by a second open: keep one reference.
      if (open_.count(id))
        SDL_GameControllerClose(controller);
      else
        open_[id] = controller;
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = open_.find(in.cdevice.which);
      // An id that was never opened produces no event.
      if (it == open_.end()) return true;
      SDL_GameControllerClose(it->second);
      open_.erase(it);
      map_.Removed(in.cdevice.which, out);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (open_.count(in.cbutton.which))
        map_.Button(in.cbutton.which, in.cbutton.button, in.cbutton.state == SDL_PRESSED, out);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (open_.count(in.caxis.which))
        map_.Axis(in.caxis.which, in.caxis.axis, in.caxis.value, out);
      return true;
    case SDL_CONTROLLERDEVICEREMAPPED:
    case SDL_CONTROLLERTOUCHPADDOWN:
    case SDL_CONTROLLERTOUCHPADMOTION:
    case SDL_CONTROLLERTOUCHPADUP:
    // These reports are claimed without events, so the window does not translate them further.
    case SDL_CONTROLLERSENSORUPDATE: return true;
    default: return false;
  }
}

void SdlControllers::Poll(std::deque<Event>& out) {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) Translate(ev, out);
}

}  // namespace platform
