/*
 * Creates, drives and removes one SDL virtual joystick typed as a game controller. Attach starts
 * the joystick subsystem, registers the device with every axis and button enabled, opens it and
 * keeps its instance id. SetButton and SetAxis write into the open joystick and do nothing while
 * detached. Detach closes it, finds it again by instance id to detach it, and quits the subsystem
 * once, matching Attach.
 */
#include "platform/sdl/VirtualController.h"

#include <SDL.h>

namespace platform {

bool VirtualController::Attach(std::string& error) {
  if (joystick_) return true;
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  // All bits below each count are set: a count of 6 gives (1 << 6) - 1 = 63, bits 0 to 5.
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.name = "Korvane test controller";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index >= 0) joystick_ = SDL_JoystickOpen(index);
  if (!joystick_) {
    error = SDL_GetError();
    // A failed open undoes the attachment and the subsystem start, leaving the object detached so
    // Attach can be tried again.
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return false;
  }
  instance_ = SDL_JoystickInstanceID(joystick_);
  return true;
}

void VirtualController::Detach() {
  if (!joystick_) return;
  SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  // Device indices move as devices come and go: find this one's now.
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == instance_) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
  instance_ = -1;
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void VirtualController::SetButton(PadButton button, bool down) {
  if (joystick_) SDL_JoystickSetVirtualButton(joystick_, int(button), down ? 1 : 0);
}

void VirtualController::SetAxis(PadAxis axis, int16_t value) {
  if (joystick_) SDL_JoystickSetVirtualAxis(joystick_, int(axis), value);
}

}  // namespace platform
