// The player's hands: key and pointer events queued on the headless window exactly as the
// window system would deliver them, for the message loop to hand to the main window.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ScanCodes.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessWindow.h"

class Hands {
 public:
  void Attach(platform::HeadlessWindow* window);

  // A key goes down (with Alt held, when alt is set) or up; a key already down is not
  // pressed again and a key that is up is not released again.
  void KeyDown(uint8_t code, bool alt = false);
  void KeyUp(uint8_t code);
  // Down or up as asked, changing nothing when the key already is so.
  void Hold(uint8_t code, bool down) { down ? KeyDown(code) : KeyUp(code); }
  // Down and up again before the next frame: a quick tap.
  void Tap(uint8_t code, bool alt = false);
  bool Held(uint8_t code) const { return held_[code]; }

  // The pointer: to a point of the client area (free pointer), or by a motion (the game's
  // relative mode, where the reported position stays put).
  void MoveTo(int x, int y);
  void MoveBy(int dx, int dy);
  // Button 1 left, 2 middle, 3 right.
  void Button(int button, bool down);
  bool ButtonHeld(int button) const { return buttons_[button & 3]; }
  void Click(int button = 1);
  void Wheel(int steps);
  int PointerX() const { return x_; }
  int PointerY() const { return y_; }

  // Any other event of the window.
  void Send(platform::EventType type, int x = 0, int y = 0);

  // Lets go of every key and button.
  void ReleaseAll();
  // Key presses queued since the last call.
  int TakePresses();

  // The events of this frame, for the trace.
  std::vector<std::string>& Log() { return log_; }
  bool Logging = false;

 private:
  void Push(const platform::Event& e, const std::string& what);

  platform::HeadlessWindow* window_ = nullptr;
  std::array<bool, 256> held_{};
  std::array<bool, 4> buttons_{};
  int x_ = 400, y_ = 300;
  int presses_ = 0;
  std::vector<std::string> log_;
};
