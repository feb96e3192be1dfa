#include "game/EnemyShip.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "game/EnemyEngine.h"
#include "game/Game.h"
#include "game/Gunner.h"
#include "game/Hit.h"
#include "game/Map.h"
#include "game/Random.h"
#include "gfx/Graphics.h"
#include "gfx/PackSizes.h"
#include "gfx/Sprites.h"
#include "gfx/Text.h"
#include "platform/Clock.h"

const TUnitKind kUnitKinds[11] = {
    // hit points, gun kind, weapon, gun friendly
    {10, 0, 0, false},  // sea ship: light rounds
    {15, 1, 1, false},  // sea ship: shells
    {30, 1, 2, false},  // sea ship: pairs of shells
    {50, 2, 3, false},  // sea ship: heavy shells
    {10, 3, 0, false},  // land unit: light rounds
    {15, 4, 1, false},  // land unit: shells
    {15, 5, 3, false},  // land unit: heavy shells
    {10, 6, 5, false},  // bomber: bombs
    {25, 7, 3, false},  // gunship: heavy shells
    {15, 6, 6, true},   // supply carrier: a bonus
    {15, 7, 7, true},   // ally bomber: pairs of bombs
};

namespace {

constexpr double kUnitGunMin = -1.14, kUnitGunMax = 1.14;

}  // namespace

TEnemyShip::TEnemyShip(uint8_t kind)
    : Kind(kind),
      OnWater(kind <= kUnitLastSeaShip),
      Airborne(kind >= kUnitBomber),
      HitPoints(kUnitKinds[kind].HitPoints) {}

TEnemyShip::~TEnemyShip() = default;

int TEnemyShip::Width() const { return kUnitFrameSizes[Kind].Width; }
int TEnemyShip::Height() const { return kUnitFrameSizes[Kind].Height; }

std::unique_ptr<TEnemyShip> TEnemyShip::Create(uint8_t kind) {
  kind = std::min<uint8_t>(kind, kUnitAllyBomber);
  std::unique_ptr<TEnemyShip> u(new TEnemyShip(kind));
  const int w = u->Width();

  // Units come from a side with a coast; on a harbour level from either side.
  u->FacingLeft = Random(6) > 2;
  const TMapPiece* pieces = Game->Map->Pieces;
  if (!pieces[3].Present && !pieces[0].Present && u->FacingLeft) u->FacingLeft = false;
  if (!pieces[1].Present && !pieces[0].Present && !u->FacingLeft) u->FacingLeft = true;
  // A unit facing left starts at the right edge; one facing right just off the left edge,
  // placed for the column it slides into.
  u->X = int16_t(u->FacingLeft ? 790 - w : 2 - w);
  const int16_t tx = int16_t(u->FacingLeft ? 790 - w : 2);

  if (!u->Airborne) {
    u->Y = 0;
    bool placed = false;
    for (int n = 0; n < kMaxPlacementDraws && !placed; ++n) {
      u->Y = int16_t(72 + Random(398));
      placed = u->CanStandAt(tx, u->Y);
    }
    if (!placed) return nullptr;
  }

  const int sx = RandomSign();
  u->DX = int8_t(sx * Random(3));
  const int sy = RandomSign();
  u->DY = int8_t(sy * Random(3));

  switch (kind) {
    case kUnitBomber:
      u->Y = 0;
      u->X = int16_t(80 + Random(660));
      u->DX = 0;
      u->DY = 3;
      break;
    case kUnitGunship:
      u->Y = 0;
      u->X = int16_t(80 + Random(660));
      u->DX = 0;
      u->DY = 1;
      break;
    case kUnitSupplyCarrier:
      u->Y = 600;
      u->X = int16_t(80 + Random(660));
      u->DX = 0;
      u->DY = -1;
      break;
    case kUnitAllyBomber:
      u->Y = 600;
      u->DX = 0;
      u->DY = -3;
      break;
  }

  const TUnitKind& k = kUnitKinds[kind];
  u->Gun = TGunner::OnMount(k.GunKind, k.Weapon, u->X, u->Y, 3 + kind, kUnitGunMin, kUnitGunMax,
                            k.GunFriendly);
  u->Gun->Angle = 0;
  return u;
}

bool TEnemyShip::CanStandAt(int16_t x, int16_t y) const {
  const int w = Width(), h = Height();
  const TRect r{x, y, x + w, y + h};
  const TMap& map = *Game->Map;
  if (OnWater) {
    for (const TMapPiece& p : map.Pieces)
      if (p.Present && p.Region.MeetsRect(r)) return false;
  } else if (map.Water.MeetsRect(r)) {
    return false;
  }
  if (y < 72 || y > 482) return false;
  if (x < -w - 1 || x > 801) return false;
  return true;
}

bool TEnemyShip::DoFrame(platform::Surface* surface) {
  TGame& game = *Game;
  TEnemyEngine& engine = *game.Engine;
  const int w = Width(), h = Height();

  Now = GetTickCount();
  if (++Frame >= kUnitFrameCounts[Kind]) Frame = 0;
  if (Kind == kUnitGunship) SetSoundPosition(X, Y, kSoundGunship);

  if (Now - RollTick > 1000) {
    if (Kind == kUnitGunship) PlaySoundAt(X, Y, kSoundGunship);
    Roll = uint8_t(Random(10));
    RollTick = GetTickCount();
    if (Roll <= 2) {
      const int s = RandomSign();
      Gun->Angle += s * 0.05 * Random(10);
    }
  }

  // Units entering from the left edge are pushed into view.
  if (X < 0 && engine.Active) X = int16_t(X + 2);

  const TRect body{Frame * w, 0, Frame * w + w, h};
  DrawSprite(FacingLeft ? GameImages[kPackUnitFirst + Kind] : MirroredImages[kPackUnitFirst + Kind],
             surface, body, X, Y);
  Gun->DoFrame(surface, FacingLeft);

  if (Kind < kUnitSupplyCarrier) {
    const int width = int(std::lrint(double(HitPoints) / kUnitKinds[Kind].HitPoints * 30));
    // A unit waiting to be destroyed has no hit points left and shows no bar.
    if (width > 0) FillRoundBox(X, Y - 15, width, 3, kRed, surface);
  }

  if ((Roll > 2 || Airborne) && (engine.Active || Kind > kUnitGunship)) {
    if (Airborne || (CanStandAt(int16_t(X + DX), int16_t(Y + DY)) && (DX != 0 || DY != 0))) {
      FacingLeft = DX < 0;
      X = int16_t(X + DX);
      Y = int16_t(Y + DY);
    } else {
      const int sx = RandomSign();
      DX = int8_t(sx * (1 + Random(2)));
      const int sy = RandomSign();
      DY = int8_t(sy * (1 + Random(2)));
    }
  }

  if (engine.Active) {
    const bool fire = (Roll <= 2 && Kind < kUnitBomber) || (Kind == kUnitBomber && Y > 560) ||
                      (Kind == kUnitAllyBomber && Y < 500 && Random(6) == 5) ||
                      (Kind == kUnitSupplyCarrier && Y == 500) || Kind == kUnitGunship;
    if (fire) Gun->Fire(FacingLeft, surface);
  }

  if (HitPoints > 0) return false;
  // Without a free effect slot the unit waits, still on screen.
  if (!game.SpawnHit(kHitExplosion, X, Y)) return false;
  PlaySoundAt(X, Y, kSoundExplosion);
  game.Score += kUnitKinds[Kind].HitPoints;
  game.Kills = uint16_t(game.Kills + 1);
  return true;
}
