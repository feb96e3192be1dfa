/*
 * Fires the projectiles of gun turrets and tracks them. The tables give each gun kind's picture,
 * barrel and reload and each mount's place on its owner, and OnMount joins one of each into a
 * TGunner. Each frame the owner calls DoFrame, which tests every live projectile with TestShot
 * before moving and drawing it, then clamps the angle and draws the gun. Fire works out the muzzle
 * from the mount and the turned barrel and, only when the reload has run out, fills free slots of
 * Shots or one of the game's bonus slots. TestShot reads the global Game for enemies, the player's
 * ship, effect slots and land, and removes a projectile only once its effect slot is granted.
 */
#include "game/Gunner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/Sound.h"
#include "game/Bonus.h"
#include "game/EnemyEngine.h"
#include "game/EnemyShip.h"
#include "game/Game.h"
#include "game/Hit.h"
#include "game/MyShip.h"
#include "game/Pulya.h"
#include "gfx/Graphics.h"
#include "gfx/PackSizes.h"
#include "gfx/Sprites.h"
#include "gfx/Text.h"
#include "platform/Clock.h"

// clang-format off
const TGunKind kGunKinds[10] = {
    // W, H, centre, barrel, reload, start correction, flash offset
    {16, 32, {8, 25}, 60, 100, {5, 20}, {25, 10}},
    {26, 47, {12, 34}, 70, 400, {10, 32}, {21, 0}},
    {26, 35, {13, 22}, 50, 700, {10, 8}, {18, 6}},
    {9, 22, {4, 17}, 44, 100, {2, 10}, {28, 14}},
    {11, 28, {5, 22}, 50, 400, {3, 14}, {28, 9}},
    {20, 51, {10, 25}, 52, 700, {6, 14}, {22, 7}},
    {9, 22, {4, 17}, 0, 700, {2, 10}, {28, 14}},
    {11, 28, {5, 22}, 0, 700, {3, 14}, {28, 9}},
    {20, 51, {10, 25}, 0, 700, {6, 14}, {22, 7}},
    {20, 51, {10, 25}, 0, 700, {0, 0}, {22, 7}},
};
// clang-format on

const TGunMount kGunMounts[14] = {
    {94, 53, 90},   // player gun 0
    {145, 68, 45},  // player gun 1
    {52, 55, 142},  // player gun 2
    {32, 36, 75},   // unit kind 0
    {90, 47, 48},   // unit kind 1
    {122, 52, 58},  // unit kind 2
    {152, 45, 60},  // unit kind 3
    {28, 30, 20},   // unit kind 4
    {30, 32, 25},   // unit kind 5
    {26, 38, 28},   // unit kind 6
    {44, 27, 25},   // unit kind 7
    {39, 30, 15},   // unit kind 8
    {30, 0, 0},     // unit kind 9
    // Unit kind 10, the ally bomber. Its gun has no picture; the mount places the muzzle so
    // that the pair of bombs (100 pixels apart, 80 pixels above the muzzle) falls level
    // with the middle of the 66 x 76 plane, one on either side of it, whichever way the
    // plane faces.
    {138, 144, 138},
};

namespace {

// Added to a gun's angle to get the direction it points, so that angle 0 points down.
constexpr double kHalfPi = std::numbers::pi / 2;

// Projectile positions are fractional, and hits and bursts are tested at the nearest whole pixel.
int16_t Round16(double v) { return int16_t(std::lrint(v)); }

// Effect of a hit by a projectile of the given kind.
uint8_t HitEffectFor(uint8_t shotKind) {
  if (shotKind == kHeavyShot) return kHitHeavy;
  if (shotKind == kBombShot) return kHitExplosion;
  return kHitSmall;
}

}  // namespace

// OwnerX and OwnerY are references to the owner's position, so the gun follows it without copies,
// and the owner must outlive the gun. Kind is capped at 9, which keeps every kGunKinds lookup
// inside the table.
TGunner::TGunner(uint8_t kind, uint8_t weapon, int16_t& ownerX, int16_t& ownerY, uint8_t mountX,
                 uint8_t mountY, int16_t mountXLeft, uint8_t imageW, uint8_t imageH,
                 double minAngle, double maxAngle, bool friendly)
    : OwnerX(ownerX),
      OwnerY(ownerY),
      MinAngle(minAngle),
      MaxAngle(maxAngle),
      ImageW(imageW),
      ImageH(imageH),
      Kind(uint8_t(std::min<int>(kind, 9))),
      Weapon(weapon),
      MountX(mountX),
      MountY(mountY),
      MountXLeft(mountXLeft),
      Friendly(friendly) {}

// For example, kind 1 on mount 4 sits at (90, 47), or x 48 when facing left, with a 26 x 47
// picture.
std::unique_ptr<TGunner> TGunner::OnMount(uint8_t kind, uint8_t weapon, int16_t& ownerX,
                                          int16_t& ownerY, int mount, double minAngle,
                                          double maxAngle, bool friendly) {
  const TGunMount& m = kGunMounts[mount];
  const TGunKind& k = kGunKinds[std::min<int>(kind, 9)];
  return std::make_unique<TGunner>(kind, weapon, ownerX, ownerY, m.X, m.Y, m.XLeft, k.W, k.H,
                                   minAngle, maxAngle, friendly);
}

TGunner::~TGunner() = default;

void TGunner::FreeShot(int slot) { Shots[slot].reset(); }

bool TGunner::AddShot(uint8_t kind, double angle, int16_t x, int16_t y) {
  // The first empty slot wins, so a gun never has more than 21 projectiles in flight.
  for (std::unique_ptr<TPulya>& p : Shots) {
    if (p) continue;
    p = std::make_unique<TPulya>(kind, angle, x, y);
    return true;
  }
  return false;
}

void TGunner::DoFrame(platform::Surface* surface, bool facingLeft) {
  for (int i = 0; i < kShotSlots; ++i) {
    if (!Shots[i]) continue;
    // TestShot may empty the slot, so it is checked again before the projectile moves.
    TestShot(i);
    if (Shots[i]) Shots[i]->DoFrame(surface);
  }
  if (Angle > MaxAngle) Angle = MaxAngle;
  if (Angle < MinAngle) Angle = MinAngle;
  if (Kind < kGunImageCount) {
    // The cast to uint16_t wraps a negative x rather than clamping it.
    const int x = OwnerX + (facingLeft ? MountXLeft : MountX), y = OwnerY + MountY;
    DrawRotated(GameImages[kPackGunFirst + Kind], surface, kGunKinds[Kind].Centre, Angle, ImageW,
                ImageH, uint16_t(x), uint16_t(y));
  }
}

bool TGunner::Fire(bool facingLeft, platform::Surface* surface) {
  const TGunKind& k = kGunKinds[Kind];
  const int bx = OwnerX + (facingLeft ? MountXLeft : MountX), by = OwnerY + MountY;
  // At angle 0, cos is about 0 and sin 1, so for kind 0 the muzzle is (bx - 5, by - 20 + 60) = (bx
  // - 5, by + 40).
  const double c = std::cos(Angle + kHalfPi), s = std::sin(Angle + kHalfPi);
  MuzzleX = int16_t(bx - k.Correction.X + std::lrint(c * k.Barrel));
  MuzzleY = int16_t(by - k.Correction.Y + std::lrint(s * k.Barrel));

  Now = GetTickCount();
  // The unsigned difference stays right when the tick counter wraps. With a 100 ms reload and a
  // shot at tick 5000, the next shot can come at tick 5101 at the earliest.
  if (Now - LastShot <= k.ReloadMs) return false;

  // Walks the ten 64-pixel frames of the flash strip, one per shot, back to 0 after 9.
  FlashFrame = FlashFrame >= 9 ? 0 : uint8_t(FlashFrame + 1);
  if (Weapon < kWeaponBomb) {
    const int fx = bx + k.Flash.X + int(std::lrint(c * (k.Barrel - 30)));
    const int fy = by + k.Flash.Y + int(std::lrint(s * (k.Barrel - 30)));
    DrawRotatedFrame(GameImages[kPackMuzzleFlash], surface, TPoint{32, 32}, Angle,
                     uint16_t(64 * FlashFrame), 0, 64, 64, uint16_t(fx), uint16_t(fy));
  }

  switch (Weapon) {
    case kWeaponRounds:
      if (AddShot(kRoundShot, Angle, MuzzleX, MuzzleY)) PlaySoundAt(MuzzleX, MuzzleY, kSoundShot);
      break;
    case kWeaponShell:
      if (AddShot(kShellShot, Angle, MuzzleX, MuzzleY)) PlaySoundAt(MuzzleX, MuzzleY, kSoundShell);
      break;
    case kWeaponShellPair: {
      // The second shell leaves from a muzzle turned 0.2 radian further, on the same course.
      const double c2 = std::cos(Angle + 0.2 + kHalfPi), s2 = std::sin(Angle + 0.2 + kHalfPi);
      const int16_t x2 = int16_t(bx - k.Correction.X + std::lrint(c2 * k.Barrel));
      const int16_t y2 = int16_t(by - k.Correction.Y + std::lrint(s2 * k.Barrel));
      // Only the first shell plays the sound; the second is added silently if a slot is left.
      if (AddShot(kShellShot, Angle, MuzzleX, MuzzleY)) PlaySoundAt(MuzzleX, MuzzleY, kSoundShell);
      AddShot(kShellShot, Angle, x2, y2);
      break;
    }
    case kWeaponHeavy:
      if (AddShot(kHeavyShot, Angle, MuzzleX, MuzzleY)) PlaySoundAt(MuzzleX, MuzzleY, kSoundShell);
      break;
    case kWeaponHeavyFan:
      if (AddShot(kHeavyShot, Angle, MuzzleX, MuzzleY)) PlaySoundAt(MuzzleX, MuzzleY, kSoundShell);
      // The side shells go 0.5 radian either way, each only while slots remain.
      AddShot(kHeavyShot, Angle - 0.5, MuzzleX, MuzzleY);
      AddShot(kHeavyShot, Angle + 0.5, MuzzleX, MuzzleY);
      break;
    case kWeaponBomb:
      // A bomb gets angle 0, straight down.
      if (AddShot(kBombShot, 0, MuzzleX, MuzzleY)) PlaySoundAt(MuzzleX, MuzzleY, kSoundBomb);
      break;
    case kWeaponBonus:
      // With all four bonus slots taken nothing is made, yet the shot still counts and the reload
      // restarts.
      for (int i = 0; i < 4; ++i) {
        if (Game->Bonuses[i]) continue;
        Game->Bonuses[i] = std::make_unique<TBonus>(MuzzleX);
        break;
      }
      break;
    case kWeaponBombPair:
      // Two bombs 50 and 150 pixels left of the muzzle and 80 above it; the sound follows the
      // second.
      AddShot(kBombShot, 0, int16_t(MuzzleX - 50), int16_t(MuzzleY - 80));
      if (AddShot(kBombShot, 0, int16_t(MuzzleX - 150), int16_t(MuzzleY - 80)))
        PlaySoundAt(MuzzleX, MuzzleY, kSoundBomb);
      break;
  }
  // Set even when no projectile or bonus was made.
  LastShot = GetTickCount();
  return true;
}

void TGunner::TestShot(int slot) {
  const TPulya* p = Shots[slot].get();
  if (!p) return;
  // Projectiles outside the playfield are removed before any hit test.
  if (p->Y < 72 || p->Y > 598 || p->X < -5 || p->X > 802) {
    FreeShot(slot);
    return;
  }
  const int16_t px = Round16(p->X), py = Round16(p->Y);
  const uint8_t effect = HitEffectFor(p->Kind);
  // Masking with 3 keeps the index in 0..3.
  const int damage = kShotKinds[p->Kind & 3].Damage;
  TGame& g = *Game;

  if (Friendly) {
    const int last = std::min<int>(MaxEnemyIndex, 9);
    // The loop stops once the shot is spent, so one projectile damages at most one unit.
    for (int i = 0; i <= last && Shots[slot]; ++i) {
      TEnemyShip* e = g.Engine->Enemies[i].get();
      // Units of kind kUnitSupplyCarrier and above are passed through.
      if (!e || e->Kind >= kUnitSupplyCarrier || !IsInsideRect(e->GetRect(), px, py)) continue;
      // No effect slot: the hit is not taken and the shot flies on.
      if (!g.SpawnHit(effect, e->X, e->Y)) continue;
      e->HitPoints -= damage;
      FreeShot(slot);
    }
  }

  if (!Friendly && Shots[slot] && IsInsideRect(g.Ship->GetRect(), px, py)) {
    if (g.SpawnHit(effect, px, py)) {
      g.TakeDamage(damage);
      FreeShot(slot);
    }
  }

  if (Shots[slot] && Shots[slot]->Spin > 1.0f) {
    // Without a free effect slot the bomb bursts at a later test.
    const int16_t ex = int16_t(px - 24), ey = int16_t(py - 64);
    if (g.SpawnHit(g.IsLand(ex, ey) ? kHitDirt : kHitSplash, ex, ey)) FreeShot(slot);
  }
}
