#include "app/Main.h"

#include <algorithm>

#include "app/GameHost.h"
#include "platform/Clock.h"
#include "store/Settings.h"

// Keyboard and mouse handling. The devices and the display-mode key are here; what each
// key and press does on each screen comes with the rest of the input handling.

void TForm1::CreateInput() {
  FKeyboard.reset();
  FDirectInput = std::make_unique<platform::InputSystem>();
  FKeyboard = std::make_unique<platform::KeyboardDevice>();
  FKeyboard->Acquire();
  FMouse = std::make_unique<platform::MouseDevice>();
  FMouse->Acquire();
}

void TForm1::PollKeyboard() {}
// The window's own key message: Alt+Enter switches between windowed and full screen. The
// keyboard device is let go around every Alt combination so that the key presses of the
// switch do not reach the game.
void TForm1::FormKeyDown(uint16_t& Key, bool Alt) {
  constexpr uint16_t VK_RETURN = 13;
  if (!Alt) return;
  if (FKeyboard) FKeyboard->Unacquire();
  Sleep(150);
  // The options screen's display row always shows the same choice as the setting.
  if (Key == VK_RETURN) SetWindowed(!Options.Windowed);
  Sleep(150);
  if (FKeyboard) FKeyboard->Acquire();
}
void TForm1::FormMouseDown(int, int, int) {}
void TForm1::FormMouseMove(int, int) {}
void TForm1::FormMouseWheelDown(bool&) {}
void TForm1::FormMouseWheelUp(bool&) {}

// ---------------------------------------------------------------------------------------
// What the game reads

void ReadGameInput(uint8_t keys[256], platform::MouseState& mouse) {
  std::fill(keys, keys + 256, uint8_t(0));
  mouse = platform::MouseState{};
  if (!Form1) return;
  if (Form1->FKeyboard && FAILED(Form1->FKeyboard->GetDeviceState(keys)))
    std::fill(keys, keys + 256, uint8_t(0));
  if (Form1->FMouse && FAILED(Form1->FMouse->GetDeviceState(mouse))) mouse = platform::MouseState{};
}

void KeepPointerInWindow() {
  if (Form1) Form1->Window().WarpCursor(200, 200);
}

int ShowCursor(bool show) { return Form1 ? Form1->Window().ShowCursor(show) : 0; }
