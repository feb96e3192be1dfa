#include "game/Game.h"

#include <algorithm>
#include <string>

#include "audio/Music.h"
#include "audio/Sound.h"
#include "game/Bonus.h"
#include "game/EnemyEngine.h"
#include "game/EnemyShip.h"
#include "game/GameHost.h"
#include "game/Hit.h"
#include "game/Map.h"
#include "game/MyShip.h"
#include "game/Random.h"
#include "game/Slots.h"
#include "gfx/DXCtrl.h"
#include "gfx/Graphics.h"
#include "gfx/PackSizes.h"
#include "gfx/Text.h"
#include "platform/Clock.h"
#include "store/Settings.h"

TGame* Game = nullptr;
uint8_t MaxEnemyIndex = 0;

namespace {

constexpr int kTopPanelImage = 23;  // MenuImages slot
constexpr uint32_t kBannerMs = 2000;
constexpr uint32_t kGameOverMs = 4000;
constexpr uint32_t kFreezeMs = 8000;
// Draws of RollEnemyKind before ChooseEnemyKind settles for the mix's first kind. Every mix
// accepts a kind that a draw gives with a chance of at least 1 in 6, so the limit is
// never reached with a working generator.
constexpr int kMaxKindRolls = 1000;

// Unit kinds each level class accepts (bit k = kind k), with RollEnemyKind's A and B.
struct TEnemyMix {
  uint8_t A, B;
  uint16_t Accepted;
};
constexpr uint16_t Kinds(std::initializer_list<int> kinds) {
  uint16_t bits = 0;
  for (int k : kinds) bits = uint16_t(bits | (1u << k));
  return bits;
}
constexpr uint16_t kAnyKind = 0x1FF;
constexpr TEnemyMix kEnemyMixes[10] = {
    {70, 10, kAnyKind},
    {70, 10, Kinds({0, 4})},
    {70, 10, Kinds({0, 1, 4, 5, 7})},
    {10, 70, Kinds({4, 5, 6, 7, 8})},
    {70, 10, Kinds({0, 1, 2, 4, 5, 6})},
    {70, 10, kAnyKind},
    {10, 70, Kinds({4, 5, 6, 7, 8})},
    {70, 10, kAnyKind},
    {70, 10, kAnyKind},
    {10, 70, Kinds({4, 5, 6, 7, 8})},
};

}  // namespace

TGame::TGame() : PhaseStart(GetTickCount()) {
  GameHost.ShowCursor(false);
  SeedRandomFromClock();
  Map = std::make_unique<TMap>();
  Engine = std::make_unique<TEnemyEngine>();
  Ship = std::make_unique<TMyShip>();
  HealthBar = std::make_unique<TDDProgress>(442, 35, Health);
}

TGame::~TGame() {
  Engine.reset();
  Ship.reset();
  Map.reset();
  for (std::unique_ptr<THit>& hit : Hits) hit.reset();
  for (std::unique_ptr<TBonus>& bonus : Bonuses) bonus.reset();
  HealthBar.reset();
}

bool TGame::IsLand(int16_t x, int16_t y) const { return !Map->Water.ContainsPoint(x, y); }

uint8_t TGame::RollEnemyKind(uint8_t a, uint8_t b) {
  const int r = Random(100);
  if (r <= a) return uint8_t(Random(4));
  if (r < a + b) return uint8_t(4 + Random(3));
  return uint8_t(7 + Random(2));
}

uint8_t TGame::ChooseEnemyKind() {
  int m = Level;
  while (m > 9) m %= 10;
  const TEnemyMix& mix = kEnemyMixes[m];
  uint8_t kind = RollEnemyKind(mix.A, mix.B);
  for (int n = 1; !(mix.Accepted >> kind & 1) && n < kMaxKindRolls; ++n)
    kind = RollEnemyKind(mix.A, mix.B);
  if (!(mix.Accepted >> kind & 1)) {
    kind = 0;
    while (!(mix.Accepted >> kind & 1)) ++kind;
  }
  if (Random(10) == 5) kind = kUnitSupplyCarrier;
  return kind;
}

bool TGame::SpawnHit(uint8_t kind, int16_t x, int16_t y) {
  for (std::unique_ptr<THit>& hit : Hits) {
    if (hit) continue;
    hit = std::make_unique<THit>(kind, x, y);
    return true;
  }
  return false;
}

void TGame::TakeDamage(int damage) { Health = int8_t(std::max(-128, Health - damage)); }

// ---------------------------------------------------------------------------------------
// The frame

void TGame::DoFrame(platform::Surface* surface) {
  GameHost.ReadGameInput(Keys, Mouse);
  GameHost.KeepPointerInWindow();
  switch (Phase) {
    case kPhaseLevelSetup: LevelSetup(surface); break;
    case kPhaseSailIn: SailIn(surface); break;
    case kPhaseBanner: Banner(surface); break;
    case kPhasePlaying: Play(surface); break;
    case kPhaseGameOver: GameOver(surface); break;
    default: break;
  }
}

void TGame::LevelSetup(platform::Surface* surface) {
  Map->Draw(surface);
  // After the last ship the panel keeps the game's standing for the end of the game.
  if (Lives == 0)
    DrawFinalPanel(surface);
  else
    DrawTopPanel(surface);
  // Effects left over from a death or a won level play one after another.
  for (std::unique_ptr<THit>& hit : Hits) {
    if (!hit) continue;
    RunSlot(hit, surface);
    return;
  }
  // The last ship's explosions have played out: no other ship sails in.
  if (Lives == 0) {
    BeginGameOver();
    return;
  }
  if (Health > 0) Map->Generate();
  Engine->Clear();
  Engine->Active = true;
  Ship->FacingLeft = false;
  Ship->X = 0;
  Phase = kPhaseSailIn;
}

void TGame::SailIn(platform::Surface* surface) {
  Map->Draw(surface);
  Ship->DoFrame(surface);
  DrawTopPanel(surface);
  Ship->X = int16_t(Ship->X + 5);
  DrawBanner(surface);
  if (Ship->X > 310) {
    Phase = kPhaseBanner;
    PhaseStart = GetTickCount();
  }
}

void TGame::Banner(platform::Surface* surface) {
  Now = GetTickCount();
  Map->Draw(surface);
  Ship->DoFrame(surface);
  DrawTopPanel(surface);
  DrawBanner(surface);
  if (Now - PhaseStart > kBannerMs) Phase = kPhasePlaying;
  Engine->Active = true;
}

void TGame::Play(platform::Surface* surface) {
  if (Kills >= 5 * Level) {
    // Past level 255 the last level is played again.
    if (Level < 255) ++Level;
    Kills = 0;
    Phase = kPhaseLevelSetup;
  }
  Now = GetTickCount();
  if (Now - FreezeStart > kFreezeMs) Engine->Active = true;
  if (Weapon > 4 || Ammo[Weapon] == 0) Weapon = 0;
  Map->Draw(surface);
  Engine->DoFrame(surface);
  Ammo[0] = 99;
  DrawTopPanel(surface);
  DrawHud(surface);
  // A ship lost in this frame has set the level setup, which plays its explosions first.
  if (Lives == 0 && Phase == kPhasePlaying) BeginGameOver();
}

void TGame::BeginGameOver() {
  StopTune();
  Phase = kPhaseGameOver;
  PlaySound(kSoundGameLost);
  PhaseStart = GetTickCount();
}

void TGame::GameOver(platform::Surface* surface) {
  Now = GetTickCount();
  DrawFinalPanel(surface);
  DrawShadowText(310, 300, 32, 20, "Game Over", surface, kYellow);
  if (Now - PhaseStart > kGameOverMs) {
    GameHost.GameEnded(Score > HiScoreTable[9].Score);
    if (Options.MusicOn) PlayTune("2.xm");
    PhaseStart = GetTickCount();
  }
}

// ---------------------------------------------------------------------------------------
// Drawing

void TGame::DrawTopPanel(platform::Surface* surface) const {
  if (surface && MenuImages[kTopPanelImage])
    surface->BltFast(0, 0, MenuImages[kTopPanelImage].get(), nullptr, platform::BLTFAST_WAIT);
}

void TGame::DrawBanner(platform::Surface* surface) const {
  const std::string left = std::to_string(5 * Level - Kills);
  DrawShadowText(350, 300, 32, 20, "Level " + std::to_string(Level), surface, kYellow);
  if (Level % 3 != 0) {
    DrawShadowText(310, 332, 24, 12, "Enemies to kill: " + left, surface, kYellow);
  } else {
    DrawShadowText(240, 332, 32, 16, "STORM OF HARBOUR", surface, kYellow);
    DrawShadowText(350, 364, 24, 12, "Need kill: " + left, surface, kYellow);
  }
}

void TGame::DrawHud(platform::Surface* surface) const {
  if (!surface) return;
  if (const platform::Surface* icons = GameImages[kPackWeaponIcons].get()) {
    for (int i = 0; i < kWeaponCount; ++i) {
      if (Ammo[i] == 0) continue;
      const TRect cut = WeaponIconRect(i);
      surface->BltFast(616 + kWeaponIconSpacing * i, 6, icons, &cut,
                       platform::BLTFAST_SRCCOLORKEY | platform::BLTFAST_WAIT);
    }
  }
  DrawRoundFrame(616 + kWeaponIconSpacing * Weapon, 6, 35, 51, kDarkBlue, surface);
  HealthBar->Draw(surface);
  // The ammunition count stands between x = 592 and the first weapon icon at 616: narrow
  // digits (5 pixels average width at the 16-pixel height) keep three digits and their
  // shadow inside those 24 pixels.
  DrawShadowText(592, 20, 16, 5, std::to_string(Weapon < 5 ? Ammo[Weapon] : 0), surface, kWhite);
  DrawStanding(surface);
}

void TGame::DrawStanding(platform::Surface* surface) const {
  if (!surface) return;
  if (const platform::Surface* life = GameImages[kPackLifeIcon].get()) {
    for (int i = 0; i < Lives; ++i)
      surface->BltFast(342 + 23 * i, 21, life, nullptr,
                       platform::BLTFAST_SRCCOLORKEY | platform::BLTFAST_WAIT);
  }
  DrawShadowText(72, 10, 42, 24, std::to_string(Level), surface, kWhite);
  DrawShadowText(180, 32, 24, 18, std::to_string(Score), surface, kWhite);
}

void TGame::DrawFinalPanel(platform::Surface* surface) const {
  DrawTopPanel(surface);
  DrawStanding(surface);
}

// ---------------------------------------------------------------------------------------

int32_t CurrentGameScore() { return Game ? Game->Score : 0; }
