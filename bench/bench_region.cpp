// The region questions of unit placement: TEnemyShip::CanStandAt for a sea ship (does its
// box meet any land piece?) and a land unit (does its box meet the water?), asked at
// random places of two real layouts (the harbour, and a left coast, island and right
// coast). Our regions (runs per row) side by side with the plain way: every pixel of the
// box tested against the land polygons by ray casting, stopping at the first pixel that
// decides. Also the full placement of a new land unit, draws and tests together, and the
// cost of building the layout's regions.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "game/EnemyShip.h"
#include "game/Game.h"
#include "game/Map.h"
#include "game/Random.h"
#include "gfx/PackSizes.h"
#include "platform/Platform.h"

namespace {

struct Layout {
  const char* name;
  int level;
};

// Ray casting from the pixel's centre, in integers (the regions' own rule).
bool CentreInside(const MapPolygon& poly, int ox, int oy, int x, int y) {
  bool inside = false;
  for (int i = 0; i < poly.Count; ++i) {
    TPoint a = poly.Points[i], b = poly.Points[(i + 1) % poly.Count];
    a.X += ox, a.Y += oy, b.X += ox, b.Y += oy;
    if (a.Y == b.Y) continue;
    if (a.Y > b.Y) std::swap(a, b);
    if (y < a.Y || y >= b.Y) continue;
    const int64_t d = b.Y - a.Y, t = 2 * int64_t(y - a.Y) + 1;
    if (2 * int64_t(a.X) * d + t * (b.X - a.X) > (2 * int64_t(x) + 1) * d) inside = !inside;
  }
  return inside;
}

bool NaiveOnPiece(const TMap& m, int x, int y) {
  for (int i = 0; i < 4; ++i) {
    const TMapPiece& p = m.Pieces[i];
    if (p.Present && CentreInside(kMapPolygons[MapPiecePolygon(i, p.Variant)], p.X, p.Y, x, y))
      return true;
  }
  return false;
}

// Water: the rectangle (-100, 0)-(858, 600) off the pieces.
bool NaiveIsWater(const TMap& m, int x, int y) {
  return x >= -100 && x < 858 && y >= 0 && y < 600 && !NaiveOnPiece(m, x, y);
}

// CanStandAt the plain way: a sea ship may not touch a piece, a land unit the water.
bool NaiveCanStandAt(const TMap& m, bool onWater, int w, int h, int x, int y) {
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx)
      if (onWater ? NaiveOnPiece(m, xx, yy) : NaiveIsWater(m, xx, yy)) return false;
  return y >= 72 && y <= 482 && x >= -w - 1 && x <= 801;
}

void SetUpGame(int level) {
  platform::UseHeadlessPlatform();
  delete Game;
  Game = new TGame;
  SeedRandom(11);
  if (level == 1) {
    // Left coast, island and right coast.
    TMap& m = *Game->Map;
    m.Pieces[1] = {0, 150, true, 0, {}};
    m.Pieces[2] = {290, 96, true, 1, {}};
    m.Pieces[3] = {592, 300, true, 0, {}};
    m.BuildRegions();
    MaxEnemyIndex = 1;
  } else {
    Game->Level = uint8_t(level);
    Game->Map->Generate();
  }
}

std::vector<TPoint> Places(int n) {
  std::mt19937 rng(3);
  std::vector<TPoint> p(static_cast<size_t>(n));
  for (TPoint& q : p) q = {int(rng() % 860) - 60, 72 + int(rng() % 398)};
  return p;
}

void Run(benchmark::State& state, bool naive) {
  const int level = int(state.range(0));
  const uint8_t kind = uint8_t(state.range(1));
  SetUpGame(level);
  const std::unique_ptr<TEnemyShip> u = TEnemyShip::Create(kind);
  if (!u) {
    state.SkipWithError("no place for the unit");
    return;
  }
  const std::vector<TPoint> places = Places(4096);
  size_t i = 0;
  int stands = 0;
  for (auto _ : state) {
    const TPoint& p = places[i++ & 4095];
    const bool ok = naive
                        ? NaiveCanStandAt(*Game->Map, u->OnWater, u->Width(), u->Height(), p.X, p.Y)
                        : u->CanStandAt(int16_t(p.X), int16_t(p.Y));
    stands += ok;
    benchmark::DoNotOptimize(ok);
  }
  state.counters["stands_share"] = double(stands) / double(state.iterations());
  delete Game;
  Game = nullptr;
}

void BM_CanStandAt_Regions(benchmark::State& state) { Run(state, false); }
void BM_CanStandAt_NaivePixels(benchmark::State& state) { Run(state, true); }
// Level 3 is the harbour, level 1 the three-piece layout; kind 3 the largest sea ship
// (181 x 52), kind 5 a land unit (44 x 27).
BENCHMARK(BM_CanStandAt_Regions)->ArgsProduct({{3, 1}, {3, 5}})->Unit(benchmark::kNanosecond);
BENCHMARK(BM_CanStandAt_NaivePixels)->ArgsProduct({{3, 1}, {3, 5}})->Unit(benchmark::kNanosecond);

// A whole placement: the draws of a free place and the tests, as spawning makes a unit.
void BM_PlaceLandUnit(benchmark::State& state) {
  SetUpGame(int(state.range(0)));
  for (auto _ : state) {
    std::unique_ptr<TEnemyShip> u = TEnemyShip::Create(5);
    benchmark::DoNotOptimize(u);
  }
  delete Game;
  Game = nullptr;
}
BENCHMARK(BM_PlaceLandUnit)->Arg(3)->Arg(1)->Unit(benchmark::kMicrosecond);

// Building a layout's regions (once per level setup).
void BM_BuildRegions(benchmark::State& state) {
  SetUpGame(int(state.range(0)));
  for (auto _ : state) Game->Map->BuildRegions();
  delete Game;
  Game = nullptr;
}
BENCHMARK(BM_BuildRegions)->Arg(3)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
