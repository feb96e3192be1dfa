/*
 * Translates SDL key identities into the two codes the game reads. A table built at compile time
 * turns an SDL scancode into a set-1 scan code byte. A chain of range checks and a switch turns an
 * SDL keycode into a Windows-style virtual-key code. The two functions share nothing, and each
 * returns 0 for anything it does not map.
 */
#include "platform/sdl/KeyTables.h"

#include <SDL.h>

#include <array>

namespace platform {

namespace {

// One table entry. Several entries may share a Game code (backslash and the non-US hash key both
// give 0x2B). Each Sdl value should appear only once, because MakeScanTable lets a later entry
// overwrite an earlier one.
struct ScanPair {
  SDL_Scancode Sdl;
  uint8_t Game;
};

// The game's codes are the PC keyboard's set-1 scan codes; a key that the keyboard sends
// with the E0 prefix (right-hand Ctrl and Alt, the Windows keys, the editing and arrow
// block, keypad Enter and /) has bit 7 set. Pause, sent as E1 1D 45, is 0x45 | 0x80.
// Laid out as the keyboard is.
// clang-format off
constexpr ScanPair kScanPairs[] = {
    // Main block, row by row.
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C}, {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13}, {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17}, {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21}, {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F}, {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},  // the extra key of ISO keyboards, left of Z
    {SDL_SCANCODE_RCTRL, 0x80 | 0x1D}, {SDL_SCANCODE_RALT, 0x80 | 0x38},
    {SDL_SCANCODE_LGUI, 0x80 | 0x5B}, {SDL_SCANCODE_RGUI, 0x80 | 0x5C},
    {SDL_SCANCODE_APPLICATION, 0x80 | 0x5D},
    // Function row.
    {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44}, {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_PRINTSCREEN, 0x80 | 0x37}, {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_PAUSE, 0x80 | 0x45},
    // Editing and arrow block.
    {SDL_SCANCODE_INSERT, 0x80 | 0x52}, {SDL_SCANCODE_HOME, 0x80 | 0x47},
    {SDL_SCANCODE_PAGEUP, 0x80 | 0x49}, {SDL_SCANCODE_DELETE, 0x80 | 0x53},
    {SDL_SCANCODE_END, 0x80 | 0x4F}, {SDL_SCANCODE_PAGEDOWN, 0x80 | 0x51},
    {SDL_SCANCODE_UP, 0x80 | 0x48}, {SDL_SCANCODE_LEFT, 0x80 | 0x4B},
    {SDL_SCANCODE_RIGHT, 0x80 | 0x4D}, {SDL_SCANCODE_DOWN, 0x80 | 0x50},
    // Numeric keypad.
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_KP_DIVIDE, 0x80 | 0x35},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_ENTER, 0x80 | 0x1C},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
};
// clang-format on

constexpr std::array<uint8_t, SDL_NUM_SCANCODES> MakeScanTable() {
  // Value-initialised to all zeros, so every scancode missing from kScanPairs reads as 0, the
  // unmapped answer.
  std::array<uint8_t, SDL_NUM_SCANCODES> table{};
  // The table is indexed by the SDL scancode itself; for example the SDL_SCANCODE_RCTRL slot
  // stores 0x80 | 0x1D = 0x9D.
  for (const ScanPair& p : kScanPairs) table[p.Sdl] = p.Game;
  return table;
}
// Built during compilation, so a lookup is one range check and one array read, with no set-up at
// run time.
constexpr std::array<uint8_t, SDL_NUM_SCANCODES> kScanTable = MakeScanTable();

}  // namespace

uint8_t GameScanCodeFromSdl(int sc) {
  // Negative or too large input yields 0, like an unmapped key. The check comes before the cast,
  // so a negative int never becomes a huge size_t index.
  return sc >= 0 && sc < SDL_NUM_SCANCODES ? kScanTable[size_t(sc)] : 0;
}

// Works on SDL keycodes, which follow the keyboard layout, unlike the scancodes above. Contiguous
// runs are handled by arithmetic before the switch: SDLK_c gives 'A' + 2 = 'C', and SDLK_F3 gives
// 0x70 + 2 = 0x72.
uint16_t VirtualKeyFromSdl(int key) {
  if (key >= SDLK_a && key <= SDLK_z) return uint16_t('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return uint16_t('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return uint16_t(0x70 + (key - SDLK_F1));
  // SDLK_KP_0 lies outside the KP_1..KP_9 run and gets 0x60 in the switch below, so keypad digits
  // 0 to 9 come out as 0x60 to 0x69 in order.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return uint16_t(0x61 + (key - SDLK_KP_1));
  switch (key) {
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_TAB: return 0x09;
    // Return and keypad Enter share one virtual key; only their scan codes (0x1C and 0x9C) tell
    // them apart. The same holds for the left and right Shift, Ctrl and Alt pairs below.
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 0x0D;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 0x10;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 0x11;
    case SDLK_LALT:
    case SDLK_RALT: return 0x12;
    case SDLK_PAUSE: return 0x13;
    case SDLK_CAPSLOCK: return 0x14;
    case SDLK_ESCAPE: return 0x1B;
    case SDLK_SPACE: return 0x20;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    case SDLK_END: return 0x23;
    case SDLK_HOME: return 0x24;
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return 0x28;
    case SDLK_PRINTSCREEN: return 0x2C;
    case SDLK_INSERT: return 0x2D;
    case SDLK_DELETE: return 0x2E;
    case SDLK_LGUI: return 0x5B;
    case SDLK_RGUI: return 0x5C;
    case SDLK_APPLICATION: return 0x5D;
    case SDLK_KP_0: return 0x60;
    case SDLK_KP_MULTIPLY: return 0x6A;
    case SDLK_KP_PLUS: return 0x6B;
    case SDLK_KP_MINUS: return 0x6D;
    case SDLK_KP_PERIOD: return 0x6E;
    case SDLK_KP_DIVIDE: return 0x6F;
    case SDLK_NUMLOCKCLEAR: return 0x90;
    case SDLK_SCROLLLOCK: return 0x91;
    // Punctuation of a US layout, by the key's character.
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    // Any other keycode gives 0, including a non-US layout's punctuation whose keycode is a
    // different character.
    default: return 0;
  }
}

}  // namespace platform
