#include "game/MyShip.h"

#include "audio/Sound.h"
#include "game/Bonus.h"
#include "game/Game.h"
#include "game/Gunner.h"
#include "game/Hit.h"
#include "game/Slots.h"
#include "gfx/Graphics.h"
#include "gfx/PackSizes.h"
#include "gfx/Sprites.h"
#include "platform/Clock.h"

namespace {

constexpr double kPlayerGunMin = 1.7, kPlayerGunMax = 4.6;
constexpr int kShipStep = 6;
constexpr double kTurnStep = 0.03, kDriftStep = 0.05;
constexpr uint8_t kPressed = 0x80;
// Horizontal offsets of the three explosions of a destroyed ship.
constexpr int16_t kDeathOffsets[3] = {0, 54, 120};

}  // namespace

TMyShip::TMyShip() {
  // Gun 0: light rounds; gun 1: shells; gun 2: heavy shells.
  const uint8_t weapons[3] = {kWeaponRounds, kWeaponShell, kWeaponHeavy};
  for (int i = 0; i < 3; ++i)
    Guns[i] = TGunner::OnMount(uint8_t(i), weapons[i], X, Y, i, kPlayerGunMin, kPlayerGunMax, true);
}

TMyShip::~TMyShip() = default;

int TMyShip::ActiveGun() const {
  switch (Game->Weapon) {
    case 1:
    case 2: return 1;
    case 3:
    case 4: return 2;
    default: return 0;
  }
}

void TMyShip::DoFrame(platform::Surface* surface) {
  TGame& game = *Game;
  const int a = ActiveGun();
  Guns[a]->Weapon = game.Weapon;

  if (game.Phase == kPhasePlaying) {
    const uint8_t* keys = game.Keys;
    const platform::MouseState& mouse = game.Mouse;
    // Independent tests: opposite inputs in one frame cancel.
    if (mouse.X < 0 || keys[DIK_LEFT] == kPressed) X = int16_t(X - kShipStep);
    if (mouse.X > 0 || keys[DIK_RIGHT] == kPressed) {
      X = int16_t(X + kShipStep);
      FacingLeft = false;
    }
    if (mouse.Y > 0 || keys[DIK_UP] == kPressed) Guns[a]->Angle += kTurnStep;
    if (mouse.Y < 0 || keys[DIK_DOWN] == kPressed) Guns[a]->Angle -= kTurnStep;
  }

  for (std::unique_ptr<TBonus>& bonus : game.Bonuses) RunSlot(bonus, surface);

  // Resting guns drift back to 3.15 and stay within a step of it.
  for (int i = 0; i < 3; ++i) {
    if (i == a) continue;
    if (Guns[i]->Angle < kGunRestAngle) Guns[i]->Angle += kDriftStep;
    if (Guns[i]->Angle > kGunRestAngle) Guns[i]->Angle -= kDriftStep;
  }

  if (X > kShipMaxX) X = kShipMaxX;
  if (X <= 0) X = 0;

  Now = GetTickCount();
  if (Now - FrameTick > 200) {
    Frame = uint8_t(1 - Frame);
    FrameTick = GetTickCount();
  }

  const TRect frame{0, kPlayerShipFrameHeight * Frame, kPlayerShipFrameWidth,
                    kPlayerShipFrameHeight * (Frame + 1)};
  DrawSprite(FacingLeft ? GameImages[kPackPlayerShip] : MirroredImages[kPackPlayerShip], surface,
             frame, X, kShipY);

  for (std::unique_ptr<TGunner>& gun : Guns) gun->DoFrame(surface, FacingLeft);

  const bool trigger = game.Keys[DIK_RCONTROL] == kPressed || game.Mouse.Buttons[0] == kPressed;
  if (trigger && game.Phase == kPhasePlaying && game.Weapon < 5 && game.Ammo[game.Weapon] > 0) {
    if (Guns[a]->Fire(FacingLeft, surface)) --game.Ammo[game.Weapon];
  }

  if (game.Health <= 0) {
    // The effects still playing give way to the three explosions, which the level setup
    // then plays one after another.
    for (std::unique_ptr<THit>& hit : game.Hits) hit.reset();
    for (int n = 0; n < 3; ++n) {
      if (!game.SpawnHit(kHitExplosion, int16_t(X + kDeathOffsets[n]), Y)) break;
      PlaySoundAt(X, Y, kSoundExplosion);
    }
    // A life is lost only while one is left; the game ends at the next playing frame.
    if (game.Lives > 0) --game.Lives;
    game.Health = 100;
    game.Phase = kPhaseLevelSetup;
  }
}
