// Keyboard and mouse devices: acquired while the window is active.
#pragma once

namespace platform {

class InputDevice {
 public:
  void Acquire() { acquired_ = true; }
  void Unacquire() { acquired_ = false; }
  bool Acquired() const { return acquired_; }

 private:
  bool acquired_ = false;
};

}  // namespace platform
