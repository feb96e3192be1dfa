// The keyboard tables of the SDL window: SDL scancodes (the USB HID usage numbers) to the
// game's keyboard scan codes, and SDL keycodes to Windows-style virtual-key codes. Plain
// integers, so that code without SDL's headers (the tests) can use them.
#pragma once

#include <cstdint>

namespace platform {

// Maps an SDL scancode to the keyboard scan code the game uses (0 when unmapped), and an
// SDL keycode to a Windows-style virtual-key code (0 when unmapped).
uint8_t GameScanCodeFromSdl(int sdlScancode);
uint16_t VirtualKeyFromSdl(int sdlKeycode);

}  // namespace platform
