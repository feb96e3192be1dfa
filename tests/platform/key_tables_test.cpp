// The SDL window's keyboard tables. SDL scancodes are the USB HID usage numbers, so the
// tests name them by number without SDL's headers.
#include <gtest/gtest.h>

#include <map>

#include "platform/sdl/KeyTables.h"

namespace {

using platform::GameScanCodeFromSdl;
using platform::VirtualKeyFromSdl;

struct Key {
  const char* name;
  int sdl;       // SDL scancode (USB HID usage)
  uint8_t game;  // the game's scan code
};

// Every key of a 105-key PC keyboard. Keys that share a set-1 code on the keyboard itself
// are told apart by the prefix byte E0, which the game's codes carry as bit 7.
// Laid out as the keyboard is.
// clang-format off
const Key kPcKeyboard[] = {
    // Main block, row by row.
    {"Esc", 41, 1},         {"1", 30, 2},          {"2", 31, 3},          {"3", 32, 4},
    {"4", 33, 5},           {"5", 34, 6},          {"6", 35, 7},          {"7", 36, 8},
    {"8", 37, 9},           {"9", 38, 10},         {"0", 39, 11},         {"-", 45, 12},
    {"=", 46, 13},          {"Backspace", 42, 14}, {"Tab", 43, 15},       {"Q", 20, 16},
    {"W", 26, 17},          {"E", 8, 18},          {"R", 21, 19},         {"T", 23, 20},
    {"Y", 28, 21},          {"U", 24, 22},         {"I", 12, 23},         {"O", 18, 24},
    {"P", 19, 25},          {"[", 47, 26},         {"]", 48, 27},         {"Enter", 40, 28},
    {"Left Ctrl", 224, 29}, {"A", 4, 30},          {"S", 22, 31},         {"D", 7, 32},
    {"F", 9, 33},           {"G", 10, 34},         {"H", 11, 35},         {"J", 13, 36},
    {"K", 14, 37},          {"L", 15, 38},         {";", 51, 39},         {"'", 52, 40},
    {"`", 53, 41},          {"Left Shift", 225, 42}, {"\\", 49, 43},      {"Z", 29, 44},
    {"X", 27, 45},          {"C", 6, 46},          {"V", 25, 47},         {"B", 5, 48},
    {"N", 17, 49},          {"M", 16, 50},         {",", 54, 51},         {".", 55, 52},
    {"/", 56, 53},          {"Right Shift", 229, 54}, {"Left Alt", 226, 56}, {"Space", 44, 57},
    {"Caps Lock", 57, 58},  {"< > (ISO)", 100, 86}, {"Right Alt", 230, 184},
    {"Right Ctrl", 228, 157}, {"Left Windows", 227, 219}, {"Right Windows", 231, 220},
    {"Menu", 101, 221},
    // Function row.
    {"F1", 58, 59},   {"F2", 59, 60},   {"F3", 60, 61},   {"F4", 61, 62},   {"F5", 62, 63},
    {"F6", 63, 64},   {"F7", 64, 65},   {"F8", 65, 66},   {"F9", 66, 67},   {"F10", 67, 68},
    {"F11", 68, 87},  {"F12", 69, 88},  {"Print Screen", 70, 183}, {"Scroll Lock", 71, 70},
    {"Pause", 72, 197},
    // Editing and arrow block.
    {"Insert", 73, 210}, {"Home", 74, 199}, {"Page Up", 75, 201}, {"Delete", 76, 211},
    {"End", 77, 207},    {"Page Down", 78, 209}, {"Right", 79, 205}, {"Left", 80, 203},
    {"Down", 81, 208},   {"Up", 82, 200},
    // Numeric keypad: its own codes, apart from the main block's digits and Enter.
    {"Num Lock", 83, 69}, {"Keypad /", 84, 181}, {"Keypad *", 85, 55}, {"Keypad -", 86, 74},
    {"Keypad +", 87, 78}, {"Keypad Enter", 88, 156}, {"Keypad 1", 89, 79}, {"Keypad 2", 90, 80},
    {"Keypad 3", 91, 81}, {"Keypad 4", 92, 75}, {"Keypad 5", 93, 76}, {"Keypad 6", 94, 77},
    {"Keypad 7", 95, 71}, {"Keypad 8", 96, 72}, {"Keypad 9", 97, 73}, {"Keypad 0", 98, 82},
    {"Keypad .", 99, 83},
};
// clang-format on

TEST(GameScanCodes, EveryKeyOfAPcKeyboardHasItsOwnCode) {
  EXPECT_EQ(std::size(kPcKeyboard), 105u);
  std::map<int, const char*> owner;
  for (const Key& k : kPcKeyboard) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(int(GameScanCodeFromSdl(k.sdl)), int(k.game));
    const auto [it, fresh] = owner.emplace(k.game, k.name);
    EXPECT_TRUE(fresh) << "code " << int(k.game) << " already belongs to " << it->second;
  }
}

TEST(GameScanCodes, TheIsoKeyBesideEnterIsTheBackslashKeyAndUnknownKeysAreZero) {
  EXPECT_EQ(int(GameScanCodeFromSdl(50)), 43);  // SDL_SCANCODE_NONUSHASH
  for (int sdl : {0, 1, 2, 3, 102, 200, 232, 511, -1, 100000}) {
    EXPECT_EQ(int(GameScanCodeFromSdl(sdl)), 0) << sdl;
  }
}

TEST(VirtualKeys, KeypadAndPunctuationKeysHaveTheirOwnCodes) {
  struct Case {
    const char* name;
    int sdlKeycode;
    uint16_t vk;
  } cases[] = {
      {"a", 'a', 'A'},
      {"7", '7', '7'},
      {"Enter", '\r', 0x0D},
      {"Esc", 27, 0x1B},
      {"Space", ' ', 0x20},
      {"F1", 0x4000003A, 0x70},
      {"F12", 0x40000045, 0x7B},
      {"Keypad Enter", 0x40000058, 0x0D},
      {"Keypad 0", 0x40000062, 0x60},
      {"Keypad 9", 0x40000061, 0x69},
      {"Keypad *", 0x40000055, 0x6A},
      {"Keypad +", 0x40000057, 0x6B},
      {"Keypad -", 0x40000056, 0x6D},
      {"Keypad .", 0x40000063, 0x6E},
      {"Keypad /", 0x40000054, 0x6F},
      {"Caps Lock", 0x40000039, 0x14},
      {"Num Lock", 0x40000053, 0x90},
      {"Scroll Lock", 0x40000047, 0x91},
      {"Left Windows", 0x400000E3, 0x5B},
      {"Menu", 0x40000065, 0x5D},
      {";", ';', 0xBA},
      {"=", '=', 0xBB},
      {",", ',', 0xBC},
      {"-", '-', 0xBD},
      {".", '.', 0xBE},
      {"/", '/', 0xBF},
      {"`", '`', 0xC0},
      {"[", '[', 0xDB},
      {"\\", '\\', 0xDC},
      {"]", ']', 0xDD},
      {"'", '\'', 0xDE},
      {"unknown", 0x40000100, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromSdl(c.sdlKeycode), c.vk) << c.name;
}

}  // namespace
