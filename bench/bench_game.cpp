// One busy playing frame of the game: TGame::DoFrame on a harbour level with ten enemies
// (sea ships of every kind, three land units, a bomber and two gunships), five allies,
// twenty effects, about sixty projectiles in flight, four bonuses and the heads-up
// display, drawn with the real pack on the headless platform. The frame budget is 15.6 ms;
// the goal is at most 0.5 ms. For scale, the same frame with the sea tiled first (as the
// screen does before it calls the game) and the sea tiling alone.
//
// The scene is rebuilt (untimed) every eight frames, so that projectiles stay in flight,
// effects keep playing and the units stay on screen.
//
// The pack is "Data/Data.pp" in the current folder (run from build/game), or the one given
// by --pack=PATH, or the one in ../game next to this program's folder.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>

#include "PackOption.h"
#include "game/Bonus.h"
#include "game/EnemyEngine.h"
#include "game/EnemyShip.h"
#include "game/Game.h"
#include "game/Gunner.h"
#include "game/Hit.h"
#include "game/Map.h"
#include "game/MyShip.h"
#include "game/Pulya.h"
#include "game/Random.h"
#include "gfx/Graphics.h"
#include "platform/Platform.h"

namespace {

std::string gPackPath = kPackFileName;
constexpr int kRebuildEvery = 8;

// Projectiles flying up from the player's ship and down from the units: n per gun.
void Load(TGunner& gun, int n, uint8_t kind, double angle, int x, int y) {
  for (int i = 0; i < n; ++i) {
    gun.Shots[i] = std::make_unique<TPulya>(kind, angle, int16_t(x + 13 * i), int16_t(y + 9 * i));
  }
}

void BuildScene() {
  delete Game;
  Game = new TGame;
  SeedRandom(7);
  TGame& g = *Game;
  g.Level = 9;  // a harbour level with all ten enemy slots
  g.Map->Generate();
  g.Phase = 1;
  g.Engine->Active = true;
  g.FreezeStart = 0;
  g.Kills = 3;
  g.Score = 12345;
  for (uint16_t& a : g.Ammo) a = 20;
  g.Weapon = 3;
  g.Ship->X = 320;

  struct Unit {
    uint8_t kind;
    int x, y;  // airborne units only; the others keep their placed positions
  } units[10] = {{0, 0, 0},
                 {1, 0, 0},
                 {2, 0, 0},
                 {3, 0, 0},
                 {4, 0, 0},
                 {5, 0, 0},
                 {6, 0, 0},
                 {kUnitBomber, 150, 320},
                 {kUnitGunship, 420, 230},
                 {kUnitGunship, 610, 280}};
  for (int i = 0; i < 10; ++i) {
    std::unique_ptr<TEnemyShip> e = TEnemyShip::Create(units[i].kind);
    if (!e) continue;
    if (e->Airborne) {
      e->X = int16_t(units[i].x);
      e->Y = int16_t(units[i].y);
    } else if (e->X < 0) {
      e->X = int16_t(60 * i);  // already in view
    }
    e->HitPoints = 1000;  // nobody dies during the measured frames
    Load(*e->Gun, 5, uint8_t(i % 3), 0.3 * (i % 3 - 1), e->X + 10, 250);
    g.Engine->Enemies[i] = std::move(e);
  }
  for (int k = 0; k < 5; ++k) {
    std::unique_ptr<TEnemyShip> a = TEnemyShip::Create(kUnitAllyBomber);
    a->X = int16_t(80 + 140 * k);
    a->Y = int16_t(420 + 20 * k);
    g.Engine->Allies[k] = std::move(a);
  }
  for (int i = 0; i < 3; ++i)
    Load(*g.Ship->Guns[i], 4, uint8_t(i == 2 ? 2 : i), std::numbers::pi + 0.2 * (i - 1),
         250 + 60 * i, 450);
  Load(*g.Ship->Guns[2], 6, kBombShot, 0, 100, 300);
  for (int i = 0; i < 20; ++i)
    g.Hits[i] =
        std::make_unique<THit>(uint8_t(1 + i % 5), int16_t(30 + 37 * i), int16_t(120 + 17 * i));
  for (int b = 0; b < 4; ++b) {
    g.Bonuses[b] = std::make_unique<TBonus>(int16_t(20 + 70 * b));
    g.Bonuses[b]->Kind = uint8_t(b);
  }
}

int ShotsInFlight() {
  int n = 0;
  auto count = [&](const TGunner& gun) {
    for (const auto& p : gun.Shots) n += p != nullptr;
  };
  for (const auto& gun : Game->Ship->Guns) count(*gun);
  for (const auto& e : Game->Engine->Enemies)
    if (e) count(*e->Gun);
  for (const auto& a : Game->Engine->Allies)
    if (a) count(*a->Gun);
  return n;
}

void TileSea(platform::Surface& back) {
  const platform::Surface* tile = MenuImages[22].get();
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 5; ++c)
      back.BltFast(200 * c, 72 + 88 * r, tile, nullptr, platform::BLTFAST_WAIT);
}

bool Ready(benchmark::State& state) {
  if (!std::filesystem::exists(gPackPath)) {
    state.SkipWithError(("no pack at " + gPackPath).c_str());
    return false;
  }
  platform::UseHeadlessPlatform();
  platform::HeadlessClock()->Set(1000000);
  static platform::DisplayDevice dd;
  if (!GameImages[0]) LoadGraphics(dd, gPackPath);
  return true;
}

void RunFrames(benchmark::State& state, bool withSea) {
  if (!Ready(state)) return;
  platform::Surface back(800, 600);
  platform::ManualClock& clock = *platform::HeadlessClock();
  int frame = 0, shots = 0, enemies = 0;
  for (auto _ : state) {
    if (frame % kRebuildEvery == 0) {
      state.PauseTiming();
      BuildScene();
      shots = ShotsInFlight();
      enemies = 0;
      for (const auto& e : Game->Engine->Enemies) enemies += e != nullptr;
      state.ResumeTiming();
    }
    ++frame;
    clock.Advance(frame % 8 == 0 ? 15 : 16);
    if (withSea) TileSea(back);
    Game->DoFrame(&back);
    benchmark::DoNotOptimize(back.Pixel(400, 300));
  }
  state.counters["shots_at_start"] = shots;
  state.counters["enemies"] = enemies;
  delete Game;
  Game = nullptr;
}

void BM_BusyPlayingFrame(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_BusyPlayingFrame)->Unit(benchmark::kMicrosecond);

void BM_BusyPlayingFrameWithSea(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_BusyPlayingFrameWithSea)->Unit(benchmark::kMicrosecond);

void BM_SeaTilingAlone(benchmark::State& state) {
  if (!Ready(state)) return;
  platform::Surface back(800, 600);
  for (auto _ : state) {
    TileSea(back);
    benchmark::DoNotOptimize(back.Pixel(400, 300));
  }
}
BENCHMARK(BM_SeaTilingAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  gPackPath = TakePackOption(argc, argv, kPackFileName);
  // Loading the pack creates the widgets, which play a sound: the headless platform.
  platform::UseHeadlessPlatform();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FreeGraphics();
  return 0;
}
