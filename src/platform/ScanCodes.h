// The keyboard's scan codes as the input devices report them (platform/Input.h), named for
// the keys that the program, its tests and its tools refer to. Keys of the numeric keypad
// and the extended keys (arrows, right Control, Pause) have codes of their own above 127.
#pragma once

#include <cstdint>

enum : uint8_t {
  DIK_ESCAPE = 1,
  DIK_3 = 4,
  DIK_BACK = 14,  // Backspace
  DIK_TAB = 15,
  DIK_Y = 21,
  DIK_I = 23,
  DIK_P = 25,
  DIK_RETURN = 28,
  DIK_A = 30,
  DIK_H = 35,
  DIK_B = 48,
  DIK_N = 49,
  DIK_SPACE = 57,
  DIK_NUMPADENTER = 156,
  DIK_RCONTROL = 157,
  DIK_PAUSE = 197,
  DIK_UP = 200,
  DIK_LEFT = 203,
  DIK_RIGHT = 205,
  DIK_DOWN = 208,
};
