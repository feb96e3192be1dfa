// Keyboard and mouse devices. The window feeds them every key and pointer event it receives
// (KeyEvent, Motion, Wheel, Button); the program reads them back in two ways:
//
// - the keyboard as a buffer of key events (oldest first) with the game's scan codes
//   (Esc 1 ... Up 200, Left 203, Right 205, Down 208, numeric-keypad Enter 156), and as a
//   256-byte immediate state indexed by scan code in which a held key reads exactly 0x80
//   and every other byte 0;
// - the mouse as a 20-byte state: the relative motion in x and y and the wheel motion
//   gathered since the last read, and eight button bytes (0x80 while held).
//
// A device records and answers only while it is acquired. Reading an unacquired device
// fails with INPUT_NOTACQUIRED and leaves the output untouched; acquiring starts from a clean
// slate (no buffered events, no held keys, no motion), because what happened while the
// device was let go belongs to some other window. The keyboard buffer holds
// kKeyBufferSize events; events that arrive while it is full are dropped and the next read
// reports INPUT_BUFFEROVERFLOW together with the events it kept.
//
// Single-threaded: the window thread both feeds and reads the devices.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/Types.h"

namespace platform {

constexpr HRESULT INPUT_OK = 0;
constexpr HRESULT INPUT_BUFFEROVERFLOW = 1;  // a success code: some events were dropped
constexpr HRESULT INPUT_NOTACQUIRED = int32_t(0x8007000C);
constexpr HRESULT INPUT_INPUTLOST = int32_t(0x8007001E);

constexpr int kKeyBufferSize = 8;

// One buffered key event.
struct KeyData {
  uint8_t Code = 0;       // scan code
  bool Pressed = false;   // true for a press, false for a release
  uint32_t Time = 0;      // tick of the event
  uint32_t Sequence = 0;  // increases by one per recorded event
};

class KeyboardDevice {
 public:
  HRESULT Acquire();
  HRESULT Unacquire();
  bool Acquired() const { return acquired_; }

  // Moves up to count buffered events (oldest first) to out; count becomes the number
  // moved. INPUT_BUFFEROVERFLOW when events were dropped since the last read.
  HRESULT GetDeviceData(KeyData* out, uint32_t& count);
  // Fills the 256 bytes: 0x80 for each held key, 0 otherwise.
  HRESULT GetDeviceState(uint8_t state[256]) const;

  // Window side. A key reports changes of its state only: a press of a key already held
  // (the window system's auto-repeat) is not a new press and is not buffered, so holding a
  // key acts once. Code 0 (a key without a scan code) is ignored.
  void KeyEvent(uint8_t code, bool pressed, uint32_t time);
  // Tests: make the next reads fail with INPUT_INPUTLOST (n times).
  void FailNextReads(int n) { failReads_ = n; }

 private:
  bool acquired_ = false;
  bool overflowed_ = false;
  uint32_t sequence_ = 0;
  int failReads_ = 0;
  std::deque<KeyData> buffer_;
  uint8_t held_[256] = {};
};

// The mouse's immediate state as the game reads it.
struct MouseState {
  int32_t X = 0, Y = 0, Z = 0;  // relative motion since the last read; Z is the wheel
  uint8_t Buttons[8] = {};      // 0x80 while held: 0 left, 1 right, 2 middle
};
static_assert(sizeof(MouseState) == 20);

class MouseDevice {
 public:
  HRESULT Acquire();
  HRESULT Unacquire();
  bool Acquired() const { return acquired_; }

  // The motion gathered since the last read and the buttons held now; the motion starts
  // again from 0 after the read.
  HRESULT GetDeviceState(MouseState& out);

  // Window side: relative motion in pixels, wheel steps (positive away from the user, one
  // step = 120 as the wheel reports it), and button index 0 left, 1 right, 2 middle.
  void Motion(int32_t dx, int32_t dy);
  void Wheel(int32_t dz);
  void Button(int index, bool down);

 private:
  bool acquired_ = false;
  MouseState state_;
};

}  // namespace platform
