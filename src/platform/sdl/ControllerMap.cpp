/*
 * Turns controller reports into key and wheel events by keeping, per pad, a bitmask of the sources
 * that hold each scan code. Button and Axis (through Stick) end in Hold, which emits a key event
 * only when the union over all pads changes. Removed and ReleaseAll let go of every code with all
 * source bits at once.
 */
#include "platform/sdl/ControllerMap.h"

#include "platform/ScanCodes.h"

namespace platform {

namespace {

// The keyboard's scan codes and virtual-key codes of the keys a controller stands in for.
struct Key {
  uint8_t code;
  uint16_t virtualKey;
};
constexpr Key kEsc{DIK_ESCAPE, 0x1B};
constexpr Key kEnter{DIK_RETURN, 0x0D};
constexpr Key kRightCtrl{DIK_RCONTROL, 0x11};
constexpr Key kPause{DIK_PAUSE, 0x13};
constexpr Key kUp{DIK_UP, 0x26};
constexpr Key kLeft{DIK_LEFT, 0x25};
constexpr Key kRight{DIK_RIGHT, 0x27};
constexpr Key kDown{DIK_DOWN, 0x28};
constexpr Key kKeys[] = {kEsc, kEnter, kRightCtrl, kPause, kUp, kLeft, kRight, kDown};

// Codes outside kKeys get virtual key 0, but only codes from this table can ever become held.
uint16_t VirtualKeyOf(uint8_t code) {
  for (const Key& k : kKeys)
    if (k.code == code) return k.virtualKey;
  return 0;
}

Event KeyEvent(uint8_t code, bool down) {
  Event e;
  e.Type = down ? EventType::KeyDown : EventType::KeyUp;
  e.ScanCode = code;
  e.VirtualKey = VirtualKeyOf(code);
  return e;
}

}  // namespace

bool ControllerMap::Held(uint8_t code) const {
  for (const auto& [id, pad] : pads_)
    if (pad.holds[code]) return true;
  return false;
}

void ControllerMap::Hold(int32_t pad, uint8_t code, uint8_t source, bool on,
                         std::deque<Event>& out) {
  // Held is read before and after the change across all pads, so a key another pad or source still
  // holds emits nothing.
  const bool before = Held(code);
  uint8_t& holds = pads_[pad].holds[code];
  // D-pad (1) and stick (2) both on Left give 3; letting the D-pad go leaves 2, still held, so no
  // KeyUp is sent.
  holds = on ? uint8_t(holds | source) : uint8_t(holds & ~source);
  const bool after = Held(code);
  if (before != after) out.push_back(KeyEvent(code, after));
}

void ControllerMap::Stick(int32_t pad, int8_t& direction, int value, uint8_t negative,
                          uint8_t positive, std::deque<Event>& out) {
  int8_t next = direction;
  // Stick at -20000 takes -1; back at -12000 it stays -1, since that is not above -10000; at -9000
  // it becomes 0.
  if (value <= -kStickPress)
    next = -1;
  else if (value >= kStickPress)
    next = 1;
  else if (direction == 1 && value < kStickRelease)
    next = 0;
  else if (direction == -1 && value > -kStickRelease)
    next = 0;
  // An unchanged direction returns here, so repeated reports from a held stick add no events.
  if (next == direction) return;
  direction = next;
  // The side let go first, so a swing across never holds both.
  if (next != -1) Hold(pad, negative, kStick, false, out);
  if (next != 1) Hold(pad, positive, kStick, false, out);
  if (next == -1) Hold(pad, negative, kStick, true, out);
  if (next == 1) Hold(pad, positive, kStick, true, out);
}

void ControllerMap::Button(int32_t pad, int button, bool down, std::deque<Event>& out) {
  switch (PadButton(button)) {
    case PadButton::DpadLeft: Hold(pad, kLeft.code, kDpad, down, out); break;
    case PadButton::DpadRight: Hold(pad, kRight.code, kDpad, down, out); break;
    case PadButton::DpadUp: Hold(pad, kUp.code, kDpad, down, out); break;
    case PadButton::DpadDown: Hold(pad, kDown.code, kDpad, down, out); break;
    // One press of A can emit two events, Enter first and then right Ctrl.
    case PadButton::A:
      Hold(pad, kEnter.code, kButton, down, out);
      Hold(pad, kRightCtrl.code, kButton, down, out);
      break;
    case PadButton::B: Hold(pad, kEsc.code, kButton, down, out); break;
    case PadButton::Start: Hold(pad, kPause.code, kButton, down, out); break;
    case PadButton::LeftShoulder:
    case PadButton::RightShoulder:
      // Shoulders act only on press and hold no key, so their release emits nothing.
      if (down) {
        Event e;
        e.Type = EventType::MouseWheel;
        e.Wheel = PadButton(button) == PadButton::RightShoulder ? 1 : -1;
        out.push_back(e);
      }
      break;
    default: break;
  }
}

void ControllerMap::Axis(int32_t pad, int axis, int value, std::deque<Event>& out) {
  if (PadAxis(axis) == PadAxis::LeftX)
    Stick(pad, pads_[pad].stickX, value, kLeft.code, kRight.code, out);
  else if (PadAxis(axis) == PadAxis::LeftY)
    Stick(pad, pads_[pad].stickY, value, kUp.code, kDown.code, out);
}

void ControllerMap::Removed(int32_t pad, std::deque<Event>& out) {
  auto it = pads_.find(pad);
  if (it != pads_.end()) {
    // Mask 0xFF clears every source of every code for this pad, emitting KeyUp only for keys no
    // other pad still holds.
    for (int code = 0; code < 256; ++code) Hold(pad, uint8_t(code), 0xFF, false, out);
    pads_.erase(pad);
  }
  // Sent even for a pad id never seen, and after any KeyUp events.
  Event lost;
  lost.Type = EventType::ControllerLost;
  out.push_back(lost);
}

void ControllerMap::ReleaseAll(std::deque<Event>& out) {
  for (auto& [id, pad] : pads_) {
    for (int code = 0; code < 256; ++code) Hold(id, uint8_t(code), 0xFF, false, out);
    // With the directions reset, the next stick report past kStickPress takes its key again.
    pad.stickX = pad.stickY = 0;
  }
}

}  // namespace platform
