// A game controller that exists only in memory (one of SDL's virtual joysticks, of the
// game-controller type with every button and axis), for tests: to SDL and to SdlControllers
// it is a controller being connected, pressed and disconnected like any other. SDL's
// joystick subsystem works without a display, so no video driver is needed.
//
// Attach starts SDL's joystick subsystem for as long as the controller exists. Setting a
// button or an axis takes effect at SDL's next event pump. Single-threaded.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sdl/ControllerMap.h"

struct _SDL_Joystick;

namespace platform {

class VirtualController {
 public:
  VirtualController() = default;
  VirtualController(const VirtualController&) = delete;
  VirtualController& operator=(const VirtualController&) = delete;
  ~VirtualController() { Detach(); }

  // Connects the controller; false with SDL's reason when that is impossible.
  bool Attach(std::string& error);
  // Disconnects it (nothing when it is not connected).
  void Detach();
  bool Attached() const { return joystick_ != nullptr; }

  void SetButton(PadButton button, bool down);
  // value: -32768 to 32767, up and left negative.
  void SetAxis(PadAxis axis, int16_t value);

 private:
  _SDL_Joystick* joystick_ = nullptr;
  int32_t instance_ = -1;
};

}  // namespace platform
