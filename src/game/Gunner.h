// A gun turret: the three guns of the player's ship and the one gun of every unit. It
// follows its owner's position, turns within its limits, fires the weapon set on it when
// its reload has run out, owns the projectiles it fired and tests them for leaving the
// playfield, hitting and bursting.
//
// Angles are in radians; a gun at angle a points along (cos(a + pi/2), sin(a + pi/2)) in
// screen coordinates (y down): 0 points down, pi/2 left, pi up, 3 pi/2 right.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Surface.h"
#include "platform/Types.h"

class TPulya;

// Gun kinds 0..9 (kinds 0..5 have a picture, pack image 19 + kind; 6..9 are never drawn).
struct TGunKind {
  uint8_t W, H;       // picture size
  TPoint Centre;      // rotation centre of the picture
  int16_t Barrel;     // barrel length: the muzzle's distance from the mount
  uint32_t ReloadMs;  // a shot needs more than this since the last one
  TPoint Correction;  // start correction subtracted from the mount point
  TPoint Flash;       // offset of the muzzle flash
};
extern const TGunKind kGunKinds[10];

// Where a gun sits on its owner: slots 0..2 are the player's guns, slot 3 + k the gun of
// unit kind k (0..10).
struct TGunMount {
  uint8_t X, Y;   // owner facing right
  int16_t XLeft;  // x when the owner faces left
};
extern const TGunMount kGunMounts[14];

// What Fire makes: 0 light round, 1 shell, 2 two shells side by side, 3 heavy shell, 4 three
// heavy shells fanned, 5 bomb, 6 a bonus, 7 two bombs ahead of the gun.
enum : uint8_t {
  kWeaponRounds = 0,
  kWeaponShell = 1,
  kWeaponShellPair = 2,
  kWeaponHeavy = 3,
  kWeaponHeavyFan = 4,
  kWeaponBomb = 5,
  kWeaponBonus = 6,
  kWeaponBombPair = 7,
};

constexpr int kShotSlots = 21;

class TGunner {
 public:
  TGunner(uint8_t kind, uint8_t weapon, int16_t& ownerX, int16_t& ownerY, uint8_t mountX,
          uint8_t mountY, int16_t mountXLeft, uint8_t imageW, uint8_t imageH, double minAngle,
          double maxAngle, bool friendly);
  // A gun of the given kind on mount slot `mount`, with the kind's picture size.
  static std::unique_ptr<TGunner> OnMount(uint8_t kind, uint8_t weapon, int16_t& ownerX,
                                          int16_t& ownerY, int mount, double minAngle,
                                          double maxAngle, bool friendly);
  // Frees the projectiles still in flight.
  ~TGunner();
  TGunner(const TGunner&) = delete;
  TGunner& operator=(const TGunner&) = delete;

  // Tests and moves the projectiles (each is tested before it is drawn), keeps the angle
  // within its limits and draws the gun turned to it.
  void DoFrame(platform::Surface* surface, bool facingLeft);
  // Computes the muzzle; when more than the reload has passed since the last shot, draws
  // the muzzle flash on surface (weapons 0..4), creates what the weapon makes, plays its
  // sound and returns true - also when no projectile slot was free. Otherwise false.
  bool Fire(bool facingLeft, platform::Surface* surface);
  // Tests the projectile in the slot: off the playfield, a hit (friendly: the first enemy
  // in slot order whose box holds it strictly; hostile: the player's ship), a bomb that
  // has come down. Hits and bursts wait while all effect slots are busy.
  void TestShot(int slot);

  int16_t& OwnerX;
  int16_t& OwnerY;
  double Angle = 3.15;
  double MinAngle, MaxAngle;
  int16_t MuzzleX = 0, MuzzleY = 0;
  uint8_t FlashFrame = 0;
  uint8_t ImageW, ImageH;
  uint8_t Kind;
  uint8_t Weapon;
  uint8_t MountX, MountY;
  int16_t MountXLeft;
  std::unique_ptr<TPulya> Shots[kShotSlots];
  bool Friendly;
  uint32_t Now = 0;
  uint32_t LastShot = 0;

 private:
  // Puts a new projectile in the first free slot; false when there is none.
  bool AddShot(uint8_t kind, double angle, int16_t x, int16_t y);
  void FreeShot(int slot);
};
