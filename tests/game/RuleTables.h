// The game's own figures for the gun kinds and the gun mounts, written here as the rules
// give them and never taken from the game's tables, so that a changed figure in the game
// fails a test instead of being copied into it.
#pragma once

#include <cstdint>

// One gun kind: picture size, rotation centre, barrel length, reload, start correction and
// flash offset. Kinds 6..9 have no picture and are never drawn.
struct GunKindRule {
  int w, h;
  int centreX, centreY;
  int barrel;
  uint32_t reloadMs;
  int correctionX, correctionY;
  int flashX, flashY;
};

// clang-format off
inline constexpr GunKindRule kGunKindRules[10] = {
    // w   h  centre  barrel reload  correction  flash
    {16, 32,  8, 25,  60,   100,    5, 20,     25, 10},  // 0: player gun 0, sea ship 0
    {26, 47, 12, 34,  70,   400,   10, 32,     21,  0},  // 1: player gun 1, sea ships 1 and 2
    {26, 35, 13, 22,  50,   700,   10,  8,     18,  6},  // 2: player gun 2, sea ship 3
    { 9, 22,  4, 17,  44,   100,    2, 10,     28, 14},  // 3: land unit 4
    {11, 28,  5, 22,  50,   400,    3, 14,     28,  9},  // 4: land unit 5
    {20, 51, 10, 25,  52,   700,    6, 14,     22,  7},  // 5: land unit 6
    { 9, 22,  4, 17,   0,   700,    2, 10,     28, 14},  // 6: bomber, supply carrier
    {11, 28,  5, 22,   0,   700,    3, 14,     28,  9},  // 7: gunship, ally bomber
    {20, 51, 10, 25,   0,   700,    6, 14,     22,  7},  // 8: unused
    {20, 51, 10, 25,   0,   700,    0,  0,     22,  7},  // 9: unused
};
// clang-format on

// Where a gun sits on its owner: facing right (x, y) and the x when facing left.
struct MountRule {
  int x, y, xLeft;
};
