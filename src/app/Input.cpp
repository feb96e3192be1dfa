#include "app/Main.h"

#include <algorithm>

#include "app/GameHost.h"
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

// Keys that type into a text field (most of them type nothing: ScanCodeToChar gives "0").
bool IsCharacterKey(uint8_t key) { return key >= 14 && key <= 50 && key != DIK_RETURN; }

// The weapon above the selected one that has ammunition, else weapon 0.
uint8_t WeaponAbove(const TGame& game) {
  for (int w = game.Weapon + 1; w <= 4; ++w)
    if (game.Ammo[w] >= 1) return uint8_t(w);
  return 0;
}

// The weapon below the selected one that has ammunition, else weapon 0.
uint8_t WeaponBelow(const TGame& game) {
  for (int w = std::min<int>(game.Weapon, 5) - 1; w >= 1; --w)
    if (game.Ammo[w] >= 1) return uint8_t(w);
  return 0;
}

bool Playing() { return ScreenState == gsPlaying && Game && Game->Phase == kPhasePlaying; }

// Presses the highlighted entry of a group: marks it chosen, then lets the screen act.
template <class Group>
void Press(Group* group) {
  if (!group) return;
  group->MouseOver = true;
  HandleCommand();
}

// Up/Left and Down/Right move through a column of buttons; Enter and Space press.
void ColumnKeys(TDDBtnCollection* group, uint8_t key) {
  if (!group) return;
  if (key == DIK_UP) group->SelectPrev();
  if (key == DIK_DOWN) group->SelectNext();
  if (key == DIK_LEFT) group->SelectPrev();
  if (key == DIK_RIGHT) group->SelectNext();
  if (key == DIK_RETURN) Press(group);
  if (key == DIK_SPACE) Press(group);
}

// Left and Right choose a side of a two-button dialog; Enter and Space press it.
void DialogKeys(TDDTextBtnCollection* group, uint8_t key) {
  if (!group) return;
  if (key == DIK_LEFT) group->SetSelected(true);
  if (key == DIK_RIGHT) group->SetSelected(false);
  if (key == DIK_RETURN) Press(group);
  if (key == DIK_SPACE) Press(group);
}

void OptionKeys(uint8_t key) {
  TDDOptBtnCollection* o = OptionButtons;
  if (!o) return;
  if (key == DIK_UP) o->MoveUp();
  if (key == DIK_RIGHT && o->Hover >= 0 && o->Hover <= 5) {
    o->MouseOver = true;
    o->Hover = int8_t(o->Hover / 2 * 2 + 1);
    HandleCommand();
  }
  if (key == DIK_LEFT && o->Hover >= 0 && o->Hover <= 5) {
    o->MouseOver = true;
    o->Hover = int8_t(o->Hover / 2 * 2);
    HandleCommand();
  }
  if (key == DIK_DOWN) o->MoveDown();
  if (key == DIK_RETURN) o->SwitchChoice();
  if (key == DIK_SPACE) o->SwitchChoice();
  if (IsCharacterKey(key) && o->Edit->Editing) o->Edit->AddChar(ScanCodeToChar(key));
  if (key == DIK_ESCAPE) {
    o->MouseOver = true;
    o->Hover = 7;
    HandleCommand();
  }
}

// One key press on the screen that was current when the press was read. The tests of a
// row run in order even when one of them changes the screen. False: drop the remaining
// keys of this poll.
bool KeyPress(TForm1& form, int32_t state, uint8_t key) {
  switch (state) {
    case gsIntroDrop: ScreenState = gsMainMenu; return false;
    case gsMainMenu:
      ColumnKeys(MainMenuButtons, key);
      if (key == DIK_ESCAPE) form.Close();  // asks to exit
      break;
    case gsPlaying:
      if (key == DIK_P || key == DIK_PAUSE) {
        form.TakeSnapshot();
        ScreenState = gsPaused;
        return false;
      }
      if (key == DIK_SPACE) {
        if (Playing()) Game->Weapon = Game->Weapon == 4 ? 0 : WeaponAbove(*Game);
        return false;
      }
      if (key == DIK_ESCAPE && Playing()) {
        ScreenState = gsQuitGameConfirm;
        ShowCursor(true);
        form.TakeSnapshot();
        return false;
      }
      break;
    case gsPaused:
      if (key == DIK_P || key == DIK_ESCAPE || key == DIK_PAUSE) ScreenState = gsPlaying;
      break;
    case gsEnterName:
      if (IsCharacterKey(key) && NameEdit) NameEdit->AddChar(ScanCodeToChar(key));
      DialogKeys(OkCancelButtons, key);
      if (key == DIK_ESCAPE) ScreenState = gsMainMenu;
      break;
    case gsSendAsk:
    case gsSendFailed:
      DialogKeys(YesNoButtons, key);
      if (key == DIK_ESCAPE) ScreenState = gsMainMenu;
      if (key == DIK_Y) Press(YesNoButtons);
      if (key == DIK_N) ScreenState = gsMainMenu;
      break;
    case gsQuitGameConfirm:
      DialogKeys(YesNoButtons, key);
      if (key == DIK_ESCAPE) {
        ScreenState = gsPlaying;
        ShowCursor(false);
      }
      if (key == DIK_Y) Press(YesNoButtons);
      if (key == DIK_N) {
        ScreenState = gsPlaying;
        ShowCursor(false);
      }
      break;
    case gsOptions: OptionKeys(key); break;
    case gsHighScores:
      ColumnKeys(ScoreButtons, key);
      if (key == DIK_ESCAPE) ScreenState = gsMainMenu;
      break;
    case gsHelp1:
    case gsHelp2:
    case gsHelp3:
    case gsHelp4:
    case gsHelp5:
    case gsHelp6:
      ColumnKeys(HelpButtons, key);
      if (key == DIK_ESCAPE) ScreenState = gsMainMenu;
      break;
    case gsExitConfirm:
      DialogKeys(YesNoButtons, key);
      if (key == DIK_ESCAPE) ScreenState = gsMainMenu;
      if (key == DIK_Y) Press(YesNoButtons);
      if (key == DIK_N) ScreenState = gsMainMenu;
      break;
    case gsClearConfirm:
      DialogKeys(OkCancelButtons, key);
      if (key == DIK_ESCAPE) ScreenState = gsHighScores;
      break;
    default: break;
  }
  return true;
}

}  // namespace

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
  FDirectInput = std::make_unique<platform::InputSystem>();
  FKeyboard = std::make_unique<platform::KeyboardDevice>();
  FKeyboard->Acquire();
  FMouse = std::make_unique<platform::MouseDevice>();
  FMouse->Acquire();
}

void TForm1::PollKeyboard() {
  if (!FDisplayReady) {
    // The window lost the focus during play: pause the game (the automatic pause).
    if (Playing()) {
      TakeSnapshot();
      ScreenState = gsPaused;
    }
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
