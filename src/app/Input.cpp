#include "app/Main.h"

#include <algorithm>

#include "app/Screens.h"
#include "game/Game.h"
#include "gfx/DXCtrl.h"
#include "platform/Clock.h"
#include "platform/ScanCodes.h"
#include "store/Settings.h"

// Keyboard and mouse handling: the devices, the buffered keys of every screen, pointer
// motion and presses, the wheel, and the display-mode key. Game controllers arrive as keys
// and wheel steps too (platform/sdl/ControllerMap.h).

namespace {

// The weapon below the selected one that has ammunition, else weapon 0.
uint8_t WeaponBelow(const TGame& game) {
  for (int w = std::min<int>(game.Weapon, 5) - 1; w >= 1; --w)
    if (game.Ammo[w] >= 1) return uint8_t(w);
  return 0;
}

}  // namespace

uint8_t WeaponAbove(const TGame& game) {
  for (int w = game.Weapon + 1; w <= 4; ++w)
    if (game.Ammo[w] >= 1) return uint8_t(w);
  return 0;
}

bool Playing() { return ScreenState == gsPlaying && Game && Game->Phase == kPhasePlaying; }

char ScanCodeToChar(uint8_t code) {
  switch (code) {
    case 14: return '~';
    case 16: return 'Q';
    case 17: return 'W';
    case 18: return 'E';
    case 19: return 'R';
    case 20: return 'T';
    case 21: return 'Y';
    case 22: return 'U';
    case 23: return 'I';
    case 24: return 'O';
    case 25: return 'P';
    case 30: return 'A';
    case 31: return 'S';
    case 32: return 'D';
    case 33: return 'F';
    case 34: return 'G';
    case 35: return 'H';
    case 36: return 'J';
    case 37: return 'K';
    case 38: return 'L';
    case 44: return 'Z';
    case 45: return 'X';
    case 46: return 'C';
    case 47: return 'V';
    case 48: return 'B';
    case 49: return 'N';
    case 50: return 'M';
    default: return '0';
  }
}

void TForm1::CreateInput() {
  FKeyboard.reset();
  FKeyboard = std::make_unique<platform::KeyboardDevice>();
  FKeyboard->Acquire();
  FMouse = std::make_unique<platform::MouseDevice>();
  FMouse->Acquire();
}

void TForm1::PollKeyboard() {
  if (!FDisplayReady) {
    // The window lost the focus during play: pause the game (the automatic pause).
    if (Playing()) PauseGame();
    return;
  }
  if (!FKeyboard) return;
  platform::KeyData events[platform::kKeyBufferSize];
  uint32_t count = platform::kKeyBufferSize;
  if (FAILED(FKeyboard->GetDeviceData(events, count))) {
    // Take the keyboard back from a clean slate; this poll's keys are lost.
    FKeyboard->Unacquire();
    for (int tries = 0; tries < 100 && FKeyboard->Acquire() == platform::INPUT_INPUTLOST; ++tries) {
    }
    return;
  }
  if (count == 0) return;
  FMouseDriven = false;
  for (uint32_t i = 0; i < count; ++i) {
    if (!events[i].Pressed) continue;
    if (!KeyPress(*this, ScreenState, events[i].Code)) break;
  }
}

// The window's own key message: Alt+Enter switches between windowed and full screen. The
// keyboard device is let go around every Alt combination so that the key presses of the
// switch do not reach the screens or the game.
void TForm1::FormKeyDown(uint16_t& Key, bool Alt) {
  constexpr uint16_t VK_RETURN = 13;
  if (!Alt) return;
  if (FKeyboard) FKeyboard->Unacquire();
  Sleep(150);
  if (Key == VK_RETURN) {
    // The options screen's display row mirrors the mode in force.
    const bool windowed = OptionButtons ? OptionButtons->Toggles[0]->Checked : Options.Windowed;
    SetWindowed(!windowed);
  }
  Sleep(150);
  if (FKeyboard) FKeyboard->Acquire();
}

void TForm1::FormMouseDown(int, int, int) {
  // The game reads its buttons from the mouse device.
  if (ScreenState == gsPlaying) return;
  // The press counts where the pointer last moved to.
  if (MainMenuButtons) MainMenuButtons->UpdateMouseOver();
  if (ScoreButtons) ScoreButtons->UpdateMouseOver();
  if (HelpButtons) HelpButtons->UpdateMouseOver();
  if (OptionButtons) OptionButtons->UpdateMouseOver();
  if (YesNoButtons) YesNoButtons->UpdateMouseOver();
  if (OkCancelButtons) OkCancelButtons->UpdateMouseOver();
  HandleCommand();
}

void TForm1::FormMouseMove(int X, int Y) {
  FMouseDriven = true;
  if (!FDisplayReady) return;
  if (OptionButtons) OptionButtons->MouseTracking = true;
  MouseX = X;
  MouseY = Y;
}

void TForm1::FormMouseWheelDown(bool&) {
  if (Playing() && Game->Weapon != 0) Game->Weapon = WeaponBelow(*Game);
}

void TForm1::FormMouseWheelUp(bool&) {
  if (Playing() && Game->Weapon <= 3) Game->Weapon = WeaponAbove(*Game);
}

void TForm1::UpdatePointerMode() {
  const bool play = ScreenState == gsPlaying && FDisplayReady;
  if (window_.RelativeMouse() != play) window_.SetRelativeMouse(play);
}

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

// The window holds the pointer in relative mode while a game is played, so nothing needs
// moving here; the mode is only made sure of.
void KeepPointerInWindow() {
  if (Form1) Form1->UpdatePointerMode();
}

int ShowCursor(bool show) { return Form1 ? Form1->Window().ShowCursor(show) : 0; }
