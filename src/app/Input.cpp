#include "app/Main.h"

// Keyboard and mouse handling. The devices are created here; what each key and press does
// on each screen comes with the input handling.

void TForm1::CreateInput() {
  FDirectInput = std::make_unique<platform::InputDevice>();
  FKeyboard = std::make_unique<platform::InputDevice>();
  FMouse = std::make_unique<platform::InputDevice>();
}

void TForm1::PollKeyboard() {}
void TForm1::FormKeyDown(uint16_t&, bool) {}
void TForm1::FormMouseDown(int, int, int) {}
void TForm1::FormMouseMove(int, int) {}
void TForm1::FormMouseWheelDown(bool&) {}
void TForm1::FormMouseWheelUp(bool&) {}
