// Every unit other than the player's ship: enemy sea ships (kinds 0..3) and land units
// (4..6) that come in at the sides, bombers (7) and gunships (8) that fly in from the top,
// the supply carrier (9) that rises from the bottom and drops a bonus, and the ally bomber
// (10) that a bonus brings.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Surface.h"
#include "platform/Types.h"

class TGunner;

enum : uint8_t {
  kUnitLastSeaShip = 3,
  kUnitFirstLandUnit = 4,
  kUnitBomber = 7,
  kUnitGunship = 8,
  kUnitSupplyCarrier = 9,
  kUnitAllyBomber = 10,
};

// Unit kinds 0..10: hit points (also the score for destroying one), the gun and what it
// fires. The body's size and frame count are the pack's (PackSizes.h).
struct TUnitKind {
  int32_t HitPoints;
  uint8_t GunKind;
  uint8_t Weapon;
  bool GunFriendly;
};
extern const TUnitKind kUnitKinds[11];

// Draws of a place for a sea or land unit before it is given up; the chance that a unit
// with any room at its entry column draws this many misses is far below one in 10^20.
constexpr int kMaxPlacementDraws = 1000;

class TEnemyShip {
 public:
  // A new unit of the kind, placed at its entry side. Null when a sea or land unit finds
  // no place to stand at its entry column within kMaxPlacementDraws draws.
  static std::unique_ptr<TEnemyShip> Create(uint8_t kind);
  // Frees the gun and with it the projectiles still in flight.
  ~TEnemyShip();
  TEnemyShip(const TEnemyShip&) = delete;
  TEnemyShip& operator=(const TEnemyShip&) = delete;

  TRect GetRect() const { return {X, Y, X + Width(), Y + Height()}; }
  int Width() const;
  int Height() const;
  // Whether the unit's box at (x, y) is allowed: a sea ship's box meets no land piece, a
  // land unit's box meets no water, the top lies in 72..482, the left in -w - 1..801.
  bool CanStandAt(int16_t x, int16_t y) const;
  // One frame: roll, move, draw, fire; a unit without hit points is destroyed as soon as an
  // effect slot is free: its explosion starts, it is scored and DoFrame returns true (its
  // slot is to be emptied).
  bool DoFrame(platform::Surface* surface);

  int16_t X = 0, Y = 0;  // top-left corner
  uint8_t Roll = 0;      // behaviour roll 0..9: 0..2 stop, turn the gun and fire
  uint8_t Frame = 0;
  uint8_t Kind = 0;
  int8_t DX = 0, DY = 0;  // step per frame
  bool FacingLeft = false;
  bool OnWater = false;   // sea ships: may not touch land
  bool Airborne = false;  // aircraft: not placed, moved straight
  int32_t HitPoints = 0;
  std::unique_ptr<TGunner> Gun;
  uint32_t Now = 0;
  uint32_t RollTick = 0;

 private:
  explicit TEnemyShip(uint8_t kind);
};
