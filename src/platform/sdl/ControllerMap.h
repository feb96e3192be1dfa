// Game controllers turned into the program's own key and wheel events, so that a controller
// drives the screens and the game through the same roads as the keyboard and the mouse.
// SDL-free: buttons and axes are numbered as SDL's GameController API numbers them, and the
// SDL backend (SdlControllers.h) hands them on as plain integers.
//
//   controller                     event                        as the keyboard's
//   D-pad or left stick left/right KeyDown/KeyUp 203 / 205      Left / Right
//   D-pad or left stick up/down    KeyDown/KeyUp 200 / 208      Up / Down
//   A (south)                      KeyDown/KeyUp 28 and 157     Enter and right Ctrl
//   B (east)                       KeyDown/KeyUp 1              Esc
//   Start                          KeyDown/KeyUp 197            Pause
//   left / right shoulder, press   MouseWheel -1 / +1           one wheel step down / up
//   disconnect                     KeyUp of what it held, then ControllerLost
//
// A gives both Enter (which presses the highlighted button of a menu and means nothing to
// the game) and right Ctrl (which fires and means nothing to a menu). Start gives the Pause
// key rather than P, which would type a letter into the name field.
//
// A key is down while any source holds it: the D-pad, the stick or a button of any of the
// connected controllers. KeyDown is reported when the first source takes it, KeyUp when
// the last lets it go, so two sources never stutter a held key. The stick has a dead zone
// with hysteresis: a direction is taken beyond kStickPress (about half way) and let go
// only within kStickRelease of the centre; a swing straight across lets one direction go
// and takes the other. Values are SDL's, -32768 to 32767, up and left negative.
//
// Single-threaded: the window thread feeds the map and reads its events.
#pragma once

#include <cstdint>
#include <deque>
#include <map>

#include "platform/Window.h"

namespace platform {

// Buttons and axes in SDL's GameController numbering.
enum class PadButton : int {
  A = 0,
  B = 1,
  X = 2,
  Y = 3,
  Back = 4,
  Guide = 5,
  Start = 6,
  LeftStick = 7,
  RightStick = 8,
  LeftShoulder = 9,
  RightShoulder = 10,
  DpadUp = 11,
  DpadDown = 12,
  DpadLeft = 13,
  DpadRight = 14,
};
enum class PadAxis : int {
  LeftX = 0,
  LeftY = 1,
  RightX = 2,
  RightY = 3,
  LeftTrigger = 4,
  RightTrigger = 5
};

constexpr int kStickPress = 16000;
constexpr int kStickRelease = 10000;

class ControllerMap {
 public:
  // One report of controller `pad` (any id that stays the same while it is connected);
  // the events it causes are appended to out. Unmapped buttons and axes cause none.
  void Button(int32_t pad, int button, bool down, std::deque<Event>& out);
  void Axis(int32_t pad, int axis, int value, std::deque<Event>& out);
  // The controller is gone: the keys only it held go up, then ControllerLost.
  void Removed(int32_t pad, std::deque<Event>& out);
  // Every held key goes up and the sticks count as centred (the window lost the focus:
  // nothing may stay pressed while another window has it). A source still held afterwards
  // takes its key again at its next report beyond the press threshold.
  void ReleaseAll(std::deque<Event>& out);

  // Whether any source holds the key with this scan code.
  bool Held(uint8_t code) const;

 private:
  enum Source : uint8_t { kDpad = 1, kStick = 2, kButton = 4 };
  struct Pad {
    uint8_t holds[256] = {};        // per scan code, the sources that hold it
    int8_t stickX = 0, stickY = 0;  // the direction the stick holds: -1, 0 or +1
  };
  void Hold(int32_t pad, uint8_t code, uint8_t source, bool on, std::deque<Event>& out);
  void Stick(int32_t pad, int8_t& direction, int value, uint8_t negative, uint8_t positive,
             std::deque<Event>& out);

  std::map<int32_t, Pad> pads_;
};

}  // namespace platform
