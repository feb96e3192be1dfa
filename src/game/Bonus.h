// A pick-up dropped by the supply carrier. It lies at the bottom of the screen (top edge
// 540) for 8 seconds in one of the game's 4 bonus slots and takes effect when the player's
// ship touches it.
#pragma once

#include <cstdint>

#include "platform/Surface.h"
#include "platform/Types.h"

enum : uint8_t {
  kBonusHeavyShells = 0,  // Ammo[3] += 10
  kBonusShells = 1,       // Ammo[1] += 10
  kBonusHeavyFan = 2,     // Ammo[4] += 10
  kBonusShellPairs = 3,   // Ammo[2] += 10
  kBonusRepair = 4,       // Health + 50, at most 100
  kBonusFreeze = 5,       // enemies stop for 8 s
  kBonusScore = 6,        // Score += 100
  kBonusAlly = 7,         // an ally bomber
};

constexpr int16_t kBonusTop = 540;
constexpr uint32_t kBonusLifeMs = 8000;

class TBonus {
 public:
  // Kind = Random(8), Born = now.
  explicit TBonus(int16_t x);
  // Draws the bonus; takes effect when it touches the ship, or expires after 8000 ms. In
  // both cases it returns true: it is finished and its slot is to be emptied.
  bool DoFrame(platform::Surface* surface);
  // Applies the kind's effect to the current game.
  void Apply() const;
  TRect GetRect() const { return {X, kBonusTop, X + 40, kBonusTop + 38}; }

  uint8_t Kind;
  int16_t X;      // left edge
  uint32_t Born;  // tick of creation
};
