#include "Pilot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/Bonus.h"
#include "game/EnemyEngine.h"
#include "game/EnemyShip.h"
#include "game/Game.h"
#include "game/Gunner.h"
#include "game/MyShip.h"
#include "game/Pulya.h"
#include "platform/Clock.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kShipWidth = 168, kShipTop = 510, kShipBottom = 595;
constexpr int kShipStep = 6;
constexpr double kTurnStep = 0.03;
constexpr int kHorizon = 24;  // frames the pilot looks ahead

// The gun a weapon fires from.
int ActiveGun(int weapon) { return weapon == 0 ? 0 : weapon <= 2 ? 1 : 2; }

// The angle of a gun that fires along (dx, dy): guns fire along (-sin a, cos a), y down.
double AngleTowards(double dx, double dy) {
  double a = std::atan2(-dx, dy);
  if (a < 0) a += 2 * kPi;
  return a;
}

// The point a gun's shots leave from, before the barrel: the mount less the kind's
// correction. Shots then fly straight along the gun's angle.
void GunOrigin(const TGunner& gun, int ownerX, int ownerY, bool facingLeft, double& x, double& y) {
  const TGunKind& k = kGunKinds[std::min<int>(gun.Kind, 9)];
  x = ownerX + (facingLeft ? gun.MountXLeft : gun.MountX) - k.Correction.X;
  y = ownerY + gun.MountY - k.Correction.Y;
}

int ShipXAfter(int x, int course, int frames) {
  return std::clamp(x + kShipStep * course * frames, 0, int(kShipMaxX));
}

bool InShip(double x, double y, int shipX) {
  return x > shipX && x < shipX + kShipWidth && y > kShipTop && y < kShipBottom;
}

int ShotDamage(int kind) { return kShotKinds[kind & 3].Damage; }

// Damage of one shot of each weapon a hostile gun fires.
int WeaponDamage(int weapon) {
  switch (weapon) {
    case kWeaponRounds: return ShotDamage(0);
    case kWeaponShell:
    case kWeaponShellPair: return ShotDamage(1);
    case kWeaponHeavy:
    case kWeaponHeavyFan: return ShotDamage(2);
    case kWeaponBomb:
    case kWeaponBombPair: return ShotDamage(kBombShot);
    default: return 0;
  }
}

bool Hostile(const TEnemyShip* e) { return e && e->Kind < kUnitSupplyCarrier && e->Gun; }

// Where a unit will be when a shot fired now reaches it: its centre moved by its step.
void LeadPoint(const TEnemyShip& e, bool active, double ox, double oy, double& tx, double& ty) {
  tx = e.X + e.Width() / 2.0;
  ty = e.Y + e.Height() / 2.0;
  const bool moves = e.Airborne ? (active || e.Kind > kUnitGunship) : (e.Roll > 2 && active);
  if (!moves) return;
  const double frames = std::hypot(tx - ox, ty - oy) / kShotSpeed;
  tx += e.DX * frames;
  ty += e.DY * frames;
}

}  // namespace

void Pilot::NewGame(BotRandom& rng, bool careful) {
  careful_ = careful;
  style_ = Style(rng.Range(0, 2));
  lastCourse_ = 0;
  switchWait_ = 0;
  carelessHold_ = 0;
}

void Pilot::LetGo(Hands& hands) {
  for (uint8_t key : {DIK_LEFT, DIK_RIGHT, DIK_UP, DIK_DOWN, DIK_RCONTROL}) hands.KeyUp(key);
  hands.Button(1, false);
}

void Pilot::Steer(Hands& hands, int course, int turn, bool fire) {
  const bool keys = style_ == Style::Keys, pointer = style_ == Style::Pointer;
  // With both, the keys sail and the pointer aims and fires.
  const bool keySail = !pointer, keyAim = keys;
  hands.Hold(DIK_LEFT, keySail && course < 0);
  hands.Hold(DIK_RIGHT, keySail && course > 0);
  hands.Hold(DIK_UP, keyAim && turn > 0);
  hands.Hold(DIK_DOWN, keyAim && turn < 0);
  hands.Hold(DIK_RCONTROL, keyAim && fire);
  const int dx = keySail ? 0 : course * 7, dy = keyAim ? 0 : turn * 3;
  if (dx != 0 || dy != 0) hands.MoveBy(dx, dy);
  hands.Button(1, !keyAim && fire);
}

double Pilot::Danger(const TGame& g, int course) const {
  const int x0 = g.Ship->X;
  const bool active = g.Engine->Active;
  double danger = 0;
  for (const auto& e : g.Engine->Enemies) {
    if (!Hostile(e.get())) continue;
    const TGunner& gun = *e->Gun;
    // Shots in flight: rounds and shells fly straight on, bombs burst where they lie.
    for (const auto& shot : gun.Shots) {
      if (!shot) continue;
      const int damage = ShotDamage(shot->Kind);
      if (shot->Kind == kBombShot) {
        const int life = int(std::ceil((1.0 - shot->Spin) / 0.1)) + 1;
        for (int t = 1; t <= std::min(life, kHorizon); ++t)
          if (InShip(shot->X, shot->Y, ShipXAfter(x0, course, t))) {
            danger += damage;
            break;
          }
        continue;
      }
      const double a = shot->Angle + kPi / 2;
      const double vx = std::cos(a) * kShotSpeed, vy = std::sin(a) * kShotSpeed;
      for (int t = 1; t <= kHorizon; ++t) {
        const double px = shot->X + vx * (t - 1), py = shot->Y + vy * (t - 1);
        if (py < 72 || py > 598 || px < -5 || px > 802) break;
        if (InShip(px, py, ShipXAfter(x0, course, t))) {
          danger += damage;
          break;
        }
      }
    }
    if (!active) continue;
    // A bomber drops its bombs once it is low over the sea.
    if (e->Kind == kUnitBomber && e->Y <= 560) {
      const int drop = (561 - e->Y + 2) / 3;
      const double bx = e->X + (e->FacingLeft ? gun.MountXLeft : gun.MountX) - 2;
      for (int t = drop; t <= drop + 12 && t <= kHorizon + 40; ++t) {
        const int sx = ShipXAfter(x0, course, t);
        if (bx > sx - 6 && bx < sx + kShipWidth + 6) {
          danger += 20.0 * (t <= kHorizon ? 1.0 : 0.5);
          break;
        }
      }
    }
    // A gun that is firing keeps firing along its line.
    const bool firing = (e->Roll <= 2 && e->Kind < kUnitBomber) || e->Kind == kUnitGunship;
    if (!firing) continue;
    double ox, oy;
    GunOrigin(gun, e->X, e->Y, e->FacingLeft, ox, oy);
    const double dx = -std::sin(gun.Angle), dy = std::cos(gun.Angle);
    if (dy < 0.05) continue;
    const double s = (552 - oy) / dy;
    const int frames = int(s / kShotSpeed);
    if (frames > kHorizon) continue;
    const double cross = ox + dx * s;
    const int sx = ShipXAfter(x0, course, std::max(frames, 1));
    if (cross > sx - 4 && cross < sx + kShipWidth + 4) danger += 0.5 * WeaponDamage(gun.Weapon);
  }
  return danger;
}

int Pilot::GoalX(const TGame& g) const {
  // The nearest bonus on the sea, or the one a supply carrier is about to drop.
  const int centre = g.Ship->X + kShipWidth / 2;
  int goal = 400, best = 1 << 30;
  const uint32_t now = GetTickCount();
  for (const auto& b : g.Bonuses) {
    if (!b || now - b->Born > kBonusLifeMs - 300) continue;
    const int x = b->X + 20;
    if (std::abs(x - centre) < best) {
      best = std::abs(x - centre);
      goal = x;
    }
  }
  if (best == (1 << 30)) {
    for (const auto& e : g.Engine->Enemies) {
      if (!e || e->Kind != kUnitSupplyCarrier || e->Y < 500) continue;
      const int x = e->X + e->Gun->MountX - 2 + 20;
      if (std::abs(x - centre) < best) {
        best = std::abs(x - centre);
        goal = x;
      }
    }
  }
  return goal;
}

void Pilot::FlyCarelessly(Hands& hands, BotRandom& rng) {
  if (--carelessHold_ <= 0) {
    carelessHold_ = rng.Range(5, 60);
    carelessCourse_ = rng.Range(-1, 1);
    carelessTurn_ = rng.Range(-1, 1);
    carelessFire_ = rng.Chance(0.6);
    if (rng.Chance(0.2)) style_ = Style(rng.Range(0, 2));
  }
  Steer(hands, carelessCourse_, carelessTurn_, carelessFire_);
  if (rng.Chance(0.01)) hands.Tap(DIK_SPACE);
  if (rng.Chance(0.01)) hands.Wheel(rng.Chance(0.5) ? 1 : -1);
}

void Pilot::Fly(const TGame& g, Hands& hands, BotRandom& rng) {
  if (g.Phase != kPhasePlaying) {
    LetGo(hands);
    return;
  }
  if (!careful_) {
    FlyCarelessly(hands, rng);
    return;
  }

  // The strongest weapon with ammunition.
  int want = 0;
  for (int w = 4; w >= 1; --w)
    if (g.Ammo[w] > 0) {
      want = w;
      break;
    }
  if (switchWait_ > 0) --switchWait_;
  if (want != g.Weapon && switchWait_ == 0) {
    // Space climbs to the next weapon with ammunition (and from the last back to the
    // first); the wheel climbs or descends.
    if (rng.Chance(0.5))
      hands.Tap(DIK_SPACE);
    else
      hands.Wheel(want > g.Weapon ? 1 : -1);
    switchWait_ = rng.Range(2, 8);
  }

  const int gunIndex = ActiveGun(g.Weapon);
  const TGunner& gun = *g.Ship->Guns[gunIndex];
  double ox, oy;
  GunOrigin(gun, g.Ship->X, g.Ship->Y, g.Ship->FacingLeft, ox, oy);
  const bool active = g.Engine->Active;

  // The target: the unit that is most dangerous and quickest to aim at.
  const TEnemyShip* target = nullptr;
  double targetAngle = gun.Angle, bestCost = 1e18;
  for (const auto& e : g.Engine->Enemies) {
    if (!Hostile(e.get()) || e->HitPoints <= 0) continue;
    double tx, ty;
    LeadPoint(*e, active, ox, oy, tx, ty);
    if (tx < 5 || tx > 795 || ty < 85 || ty > oy - 20) continue;
    const double a = AngleTowards(tx - ox, ty - oy);
    if (a < gun.MinAngle || a > gun.MaxAngle) continue;
    double priority = 1;
    if (e->Kind == kUnitGunship) priority = 4;
    if (e->Kind == kUnitBomber) priority = 3;
    if (e->Roll <= 2) priority += 1;  // firing now
    const double cost = std::abs(a - gun.Angle) / kTurnStep - 25 * priority;
    if (cost < bestCost) {
      bestCost = cost;
      target = e.get();
      targetAngle = a;
    }
  }
  const double error = targetAngle - gun.Angle;
  const int turn = !target ? 0 : error > kTurnStep / 2 ? 1 : error < -kTurnStep / 2 ? -1 : 0;

  // Fire while the line of fire (or one line of a fan) crosses a unit.
  bool fire = false;
  const double spread = g.Weapon == 4 ? 0.5 : g.Weapon == 2 ? 0.2 : 0;
  for (const auto& e : g.Engine->Enemies) {
    if (!Hostile(e.get()) || e->HitPoints <= 0 || fire) continue;
    double tx, ty;
    LeadPoint(*e, active, ox, oy, tx, ty);
    if (ty < 80) continue;
    const double radius = std::min(e->Width(), e->Height()) / 2.0 + 2;
    for (double offset : {0.0, -spread, spread}) {
      const double a = gun.Angle + offset;
      const double dx = -std::sin(a), dy = std::cos(a);
      const double along = (tx - ox) * dx + (ty - oy) * dy;
      const double across = std::abs((tx - ox) * dy - (ty - oy) * dx);
      if (along > 0 && across < radius) fire = true;
    }
  }
  // Weapon 0 never runs out: it also fires while the gun swings onto its target.
  if (g.Weapon == 0 && target && std::abs(error) < 0.12) fire = true;

  // The course with the least damage to come; then towards the goal.
  const int goal = GoalX(g) - kShipWidth / 2;
  int course = 0;
  double best = 1e18;
  for (int c : {0, -1, 1}) {
    const double danger = Danger(g, c);
    const double away = std::abs(ShipXAfter(g.Ship->X, c, 8) - goal);
    const double cost = danger * 100 + away + (c != lastCourse_ ? 3 : 0);
    if (cost < best) {
      best = cost;
      course = c;
    }
  }
  lastCourse_ = course;
  Steer(hands, course, turn, fire);
}
