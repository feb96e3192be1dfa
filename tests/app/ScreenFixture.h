// A started program on the active window, with helpers to draw frames, type keys and count
// the menu clicks.
#pragma once

#include <vector>

#include "app/Main.h"
#include "audio/Sound.h"
#include "gfx/DXCtrl.h"
#include "platform/ScanCodes.h"
#include "support/FormFixture.h"

class ScreenFixture : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    form->ApplicationEvents1Activate();
  }

  // One frame step a tick after the last.
  void Frame() {
    clock->Advance(16);
    form->RenderFrame();
  }
  // Key presses (each key down and up again) as the window reports them, with a keyboard
  // poll whenever the device's buffer is full and one at the end, as frames would.
  void Keys(const std::vector<uint8_t>& codes) {
    size_t buffered = 0;
    for (uint8_t code : codes) {
      form->Dispatch({.Type = platform::EventType::KeyDown, .ScanCode = code});
      form->Dispatch({.Type = platform::EventType::KeyUp, .ScanCode = code});
      buffered += 2;
      if (buffered == size_t(platform::kKeyBufferSize)) {
        form->PollKeyboard();
        buffered = 0;
      }
    }
    if (buffered || codes.empty()) form->PollKeyboard();
  }
  void MoveTo(int x, int y) {
    form->Dispatch({.Type = platform::EventType::MouseMove, .X = x, .Y = y});
  }
  // The pointer moves there, a frame lets the highlight follow it, then the left button.
  void ClickAt(int x, int y) {
    MoveTo(x, y);
    Frame();
    form->Dispatch({.Type = platform::EventType::MouseDown, .X = x, .Y = y, .Button = 1});
    form->Dispatch({.Type = platform::EventType::MouseUp, .X = x, .Y = y, .Button = 1});
  }
  static uint32_t Clicks() { return SoundPlayCount(0); }
  static void ClearMouseOver() {
    MainMenuButtons->MouseOver = ScoreButtons->MouseOver = HelpButtons->MouseOver = false;
    OptionButtons->MouseOver = YesNoButtons->MouseOver = OkCancelButtons->MouseOver = false;
  }
};
