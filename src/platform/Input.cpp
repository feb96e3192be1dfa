/*
 * Implements keyboard and mouse devices that are fed by events. KeyEvent, Motion, Wheel and Button
 * change state only while the device is acquired, and the game reads that state with GetDeviceData
 * and GetDeviceState. Acquiring from the unacquired state clears buffered keys, held keys and
 * mouse state.
 */
#include "platform/Input.h"

#include <algorithm>
#include <cstring>

namespace platform {

HRESULT KeyboardDevice::Acquire() {
  if (!acquired_) {
    buffer_.clear();
    overflowed_ = false;
    std::memset(held_, 0, sizeof held_);
  }
  acquired_ = true;
  return INPUT_OK;
}

HRESULT KeyboardDevice::Unacquire() {
  acquired_ = false;
  return INPUT_OK;
}

HRESULT KeyboardDevice::GetDeviceData(KeyData* out, uint32_t& count) {
  if (failReads_ > 0) {
    --failReads_;
    count = 0;
    return INPUT_INPUTLOST;
  }
  if (!acquired_) {
    count = 0;
    return INPUT_NOTACQUIRED;
  }
  const uint32_t n = std::min<uint32_t>(count, uint32_t(buffer_.size()));
  for (uint32_t i = 0; i < n; ++i) {
    out[i] = buffer_.front();
    buffer_.pop_front();
  }
  count = n;
  const HRESULT result = overflowed_ ? INPUT_BUFFEROVERFLOW : INPUT_OK;
  overflowed_ = false;
  return result;
}

HRESULT KeyboardDevice::GetDeviceState(uint8_t state[256]) const {
  if (!acquired_) return INPUT_NOTACQUIRED;
  std::memcpy(state, held_, sizeof held_);
  return INPUT_OK;
}

void KeyboardDevice::KeyEvent(uint8_t code, bool pressed, uint32_t time) {
  if (!acquired_ || code == 0) return;
  // A second press of a held key is dropped, so auto-repeat adds no events; a release is always
  // recorded.
  if (pressed && held_[code]) return;
  held_[code] = pressed ? 0x80 : 0;
  // The held state still changes when the buffer is full; the lost event is reported once, by the
  // next GetDeviceData.
  if (buffer_.size() >= size_t(kKeyBufferSize)) {
    overflowed_ = true;
    return;
  }
  buffer_.push_back({code, pressed, time, sequence_++});
}

HRESULT MouseDevice::Acquire() {
  if (!acquired_) state_ = MouseState{};
  acquired_ = true;
  return INPUT_OK;
}

HRESULT MouseDevice::Unacquire() {
  acquired_ = false;
  return INPUT_OK;
}

HRESULT MouseDevice::GetDeviceState(MouseState& out) {
  if (!acquired_) return INPUT_NOTACQUIRED;
  out = state_;
  // Motion and wheel are relative: each read returns the sum since the previous read and then
  // starts again from zero, while buttons keep their state.
  state_.X = state_.Y = state_.Z = 0;
  return INPUT_OK;
}

void MouseDevice::Motion(int32_t dx, int32_t dy) {
  if (!acquired_) return;
  state_.X += dx;
  state_.Y += dy;
}

void MouseDevice::Wheel(int32_t dz) {
  if (acquired_) state_.Z += dz;
}

void MouseDevice::Button(int index, bool down) {
  if (acquired_ && index >= 0 && index < 8) state_.Buttons[index] = down ? 0x80 : 0;
}

}  // namespace platform
