// The player's ship: it sails left and right along the bottom of the screen (6 pixels a
// frame), turns its active gun (0.03 radian a frame) and fires it with the selected
// weapon; the other guns drift back to rest. It is destroyed when the game's Health falls
// to 0, which costs a life.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ScanCodes.h"
#include "platform/Surface.h"
#include "platform/Types.h"

class TGunner;

constexpr int16_t kShipY = 510;
constexpr int16_t kShipMaxX = 630;
constexpr double kGunRestAngle = 3.15;

class TMyShip {
 public:
  // The ship at (0, 510) with its three guns.
  TMyShip();
  ~TMyShip();
  TMyShip(const TMyShip&) = delete;
  TMyShip& operator=(const TMyShip&) = delete;

  TRect GetRect() const { return {X, Y, X + 168, Y + 85}; }
  // The gun of the game's selected weapon: 0 for weapon 0, 1 for 1 and 2, 2 for 3 and 4.
  int ActiveGun() const;
  // One frame: controls (playing phase only), bonuses, gun drift, animation, drawing,
  // guns, fire, and the death sequence when Health is gone.
  void DoFrame(platform::Surface* surface);

  int16_t X = 0;
  int16_t Y = kShipY;
  uint8_t Frame = 0;
  // Selects the left-facing picture and gun mounts. Only ever cleared: the ship faces
  // right for the whole game.
  bool FacingLeft = false;
  std::unique_ptr<TGunner> Guns[3];
  uint32_t Now = 0;
  uint32_t FrameTick = 0;
};
