/*
 * Turns the bot's key, button and pointer actions into platform events queued on the attached
 * headless window, keeping its own record of held keys, held buttons and the pointer position.
 * KeyDown and KeyUp drop repeats, so each queued event is a real change of state. Tap and Click
 * release first, so they always deliver a full press. Push logs a text line per event when Logging
 * is set, even with no window attached. Attach clears the held state and the press counter but
 * keeps the pointer position.
 */
#include "Hands.h"

namespace {

// The virtual-key code the window reports with a scan code (only the display-mode key
// Alt+Enter looks at it; letters and the other keys are given for completeness).
uint16_t VirtualKeyOf(uint8_t code) {
  switch (code) {
    case DIK_ESCAPE: return 27;
    case DIK_BACK: return 8;
    case DIK_TAB: return 9;
    case DIK_RETURN:
    case DIK_NUMPADENTER: return 13;
    case DIK_SPACE: return 32;
    case DIK_LEFT: return 37;
    case DIK_UP: return 38;
    case DIK_RIGHT: return 39;
    case DIK_DOWN: return 40;
    case DIK_RCONTROL: return 17;
    default: break;
  }
  // Letters are found by their row: scan codes from 16 give the Q row, from 30 the A row and from
  // 44 the Z row, so code 17 maps to 'W'. Any other code returns 0.
  static constexpr const char* kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr int kFirst[] = {16, 30, 44};
  for (int r = 0; r < 3; ++r) {
    const std::string_view row = kRows[r];
    if (code >= kFirst[r] && code < kFirst[r] + int(row.size()))
      return uint16_t(row[code - kFirst[r]]);
  }
  return 0;
}

}  // namespace

void Hands::Attach(platform::HeadlessWindow* window) {
  window_ = window;
  held_.fill(false);
  buttons_.fill(false);
  presses_ = 0;
}

void Hands::Push(const platform::Event& e, const std::string& what) {
  if (window_) window_->Push(e);
  if (Logging) log_.push_back(what);
}

void Hands::KeyDown(uint8_t code, bool alt) {
  if (held_[code]) return;
  held_[code] = true;
  platform::Event e;
  e.Type = platform::EventType::KeyDown;
  e.ScanCode = code;
  e.VirtualKey = VirtualKeyOf(code);
  e.Alt = alt;
  // Only downs that pass the held check count toward TakePresses.
  ++presses_;
  Push(e, std::string(alt ? "alt+" : "") + "down " + std::to_string(code));
}

void Hands::KeyUp(uint8_t code) {
  if (!held_[code]) return;
  held_[code] = false;
  platform::Event e;
  e.Type = platform::EventType::KeyUp;
  e.ScanCode = code;
  e.VirtualKey = VirtualKeyOf(code);
  Push(e, "up " + std::to_string(code));
}

void Hands::Tap(uint8_t code, bool alt) {
  // Releasing first makes sure the down is sent even when the key was already held.
  KeyUp(code);
  KeyDown(code, alt);
  KeyUp(code);
}

void Hands::MoveTo(int x, int y) {
  platform::Event e;
  e.Type = platform::EventType::MouseMove;
  e.DX = x - x_;
  e.DY = y - y_;
  // DX and DY come from the tracked pointer. In relative mode that pointer is not moved, so two
  // MoveTo(410, 300) calls starting from 400, 300 both report a motion of 10.
  if (window_ && window_->RelativeMouse()) {
    // Held in the window: only the motion is reported.
    e.X = x_;
    e.Y = y_;
  } else {
    x_ = x;
    y_ = y;
    e.X = x;
    e.Y = y;
  }
  Push(e, "move " + std::to_string(x) + "," + std::to_string(y));
}

void Hands::MoveBy(int dx, int dy) {
  if (window_ && window_->RelativeMouse()) {
    platform::Event e;
    e.Type = platform::EventType::MouseMove;
    e.X = x_;
    e.Y = y_;
    e.DX = dx;
    e.DY = dy;
    Push(e, "motion " + std::to_string(dx) + "," + std::to_string(dy));
  } else {
    MoveTo(x_ + dx, y_ + dy);
  }
}

void Hands::Button(int button, bool down) {
  // Buttons are indexed by button & 3, so 1 to 3 keep separate slots while the event carries the
  // number as given.
  if (buttons_[button & 3] == down) return;
  buttons_[button & 3] = down;
  platform::Event e;
  e.Type = down ? platform::EventType::MouseDown : platform::EventType::MouseUp;
  e.Button = button;
  e.X = x_;
  e.Y = y_;
  Push(e, std::string(down ? "press " : "release ") + std::to_string(button));
}

void Hands::Click(int button) {
  Button(button, false);
  Button(button, true);
  Button(button, false);
}

void Hands::Wheel(int steps) {
  platform::Event e;
  e.Type = platform::EventType::MouseWheel;
  e.Wheel = steps;
  e.X = x_;
  e.Y = y_;
  Push(e, "wheel " + std::to_string(steps));
}

void Hands::Send(platform::EventType type, int x, int y) {
  platform::Event e;
  e.Type = type;
  e.X = x;
  e.Y = y;
  Push(e, "window event " + std::to_string(int(type)));
}

void Hands::ReleaseAll() {
  // KeyUp sends nothing for keys that are up, so only held keys produce events.
  for (int code = 0; code < 256; ++code) KeyUp(uint8_t(code));
  for (int b = 1; b <= 3; ++b) Button(b, false);
}

int Hands::TakePresses() {
  const int n = presses_;
  presses_ = 0;
  return n;
}
