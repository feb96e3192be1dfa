// Picture pack loading and sprite drawing.
//
// LoadGraphics on the real pack (one read and one index per load), against the same work
// done the entry-by-entry way: the 70 entries each found by reopening the pack and walking
// the lengths, and the 12 mirrors made from the loaded pictures, as LoadGraphics makes them.
// DrawSprite and DrawRotated on typical sprites (a 64 x 64 effect frame, a 26 x 51 gun)
// side by side with SDL2's SDL_BlitSurface with a colour key on the same pixels and with a
// plain memcpy of the same rows: once with the sprite and its place in the cache (the same
// sprite drawn at the same place again and again), once cold (each draw takes the next of
// 512 copies of the sprite, 8 MB or more, to the next place on the back surface). The keyed
// row copy alone, for each instruction set it is built for, beside the select it replaced.
//
// The pack is "Data/Data.pp" in the current folder (run from build/game), or the one given
// by --pack=PATH, or the one in ../game next to this program's folder.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "PackOption.h"
#include "gfx/Graphics.h"
#include "gfx/Sprites.h"
#include "platform/KeyedCopy.h"
#include "platform/Platform.h"

namespace {

std::string gPackPath = kPackFileName;

// A 64 x 64 explosion frame: a shaded disc in a keyed square (about 60% opaque).
platform::SurfacePtr EffectFrame() {
  auto s = std::make_shared<platform::Surface>(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const double r = std::hypot(x - 31.5, y - 31.5);
      s->SetPixel(x, y,
                  r > 28 ? KEY_PIXEL : 0x00FF0000u | (uint32_t(200 - r * 6) << 8) | uint32_t(r));
    }
  s->SetColorKey(KEY_PIXEL);
  return s;
}

// A 26 x 51 gun: a barrel on a rounded base, keyed around (about half opaque).
platform::SurfacePtr GunImage() {
  auto s = std::make_shared<platform::Surface>(26, 51);
  for (int y = 0; y < 51; ++y)
    for (int x = 0; x < 26; ++x) {
      const bool barrel = y < 30 && x >= 10 && x < 16;
      const bool base = std::hypot(x - 12.5, y - 38.0) <= 12.5;
      s->SetPixel(x, y, barrel || base ? 0x00606870u + uint32_t(x + y) : KEY_PIXEL);
    }
  s->SetColorKey(KEY_PIXEL);
  return s;
}

// ---------------------------------------------------------------------------------------
// Pack loading

bool PackMissing(benchmark::State& state) {
  if (std::filesystem::exists(gPackPath)) return false;
  state.SkipWithError(("no pack at " + gPackPath).c_str());
  return true;
}

void BM_LoadGraphics(benchmark::State& state) {
  if (PackMissing(state)) return;
  platform::DisplayDevice dd;
  for (auto _ : state) {
    LoadGraphics(dd, gPackPath);
    benchmark::DoNotOptimize(MenuImages[0].get());
  }
  state.counters["surfaces"] = dd.LiveSurfaceCount();
  state.counters["pack_MB"] = double(std::filesystem::file_size(gPackPath)) / 1e6;
  FreeGraphics();
}
BENCHMARK(BM_LoadGraphics)->Unit(benchmark::kMillisecond);

// The same work entry by entry: each of the 70 pictures found by reopening the pack and
// walking its lengths; the 12 mirrors made from the loaded pictures as LoadGraphics does.
void BM_LoadEachImageByWalkingThePack(benchmark::State& state) {
  if (PackMissing(state)) return;
  platform::DisplayDevice dd;
  std::vector<platform::SurfacePtr> menu(30), game(40), mirrored(12);
  for (auto _ : state) {
    for (int i = 0; i < 30; ++i) {
      menu[i].reset();
      menu[i] = LoadPackImage(dd, gPackPath, uint8_t(40 + i));
    }
    for (int i = 0; i < 40; ++i) {
      game[i].reset();
      game[i] = LoadPackImage(dd, gPackPath, uint8_t(i));
    }
    for (int i = 0; i < 12; ++i) {
      mirrored[i].reset();
      mirrored[i] = dd.CreateSurface(game[i]->Width(), game[i]->Height());
      SetSurfaceColorKey(mirrored[i].get(), KEY_COLOR);
      MirrorSurface(*game[i], *mirrored[i]);
    }
    benchmark::DoNotOptimize(menu[0].get());
  }
  state.counters["surfaces"] = dd.LiveSurfaceCount();
}
BENCHMARK(BM_LoadEachImageByWalkingThePack)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------
// Sprites: ours, SDL's colour-keyed blit, memcpy

enum Sprite { kEffect = 0, kGun = 1 };
enum Cache { kWarm = 0, kCold = 1 };

platform::SurfacePtr SpriteImage(int which) {
  return which == kEffect ? EffectFrame() : GunImage();
}

void SetSpriteLabel(benchmark::State& state, const platform::Surface& img) {
  state.SetLabel(std::to_string(img.Width()) + "x" + std::to_string(img.Height()) +
                 (state.range(1) == kCold ? ", cold" : ", warm"));
  state.SetItemsProcessed(int64_t(state.iterations()) * img.Width() * img.Height());
}

// The sprites a case draws from and the places it draws to: one sprite at one place when
// warm; 512 copies (8 MB of effect frames) to places spread over the surface when cold, so
// that each draw finds neither in the processor's caches.
struct SpriteSet {
  std::vector<platform::SurfacePtr> images;
  std::vector<TPoint> places;
  SpriteSet(int which, int cache) {
    const int n = cache == kCold ? 512 : 1;
    for (int i = 0; i < n; ++i) {
      images.push_back(SpriteImage(which));
      // Columns and rows apart by more than a cache line, covering the surface.
      places.push_back(n == 1 ? TPoint{300, 200} : TPoint{(i * 97) % 700, 80 + (i * 61) % 450});
    }
  }
  size_t size() const { return images.size(); }
};

void BM_DrawSprite(benchmark::State& state) {
  const SpriteSet set(int(state.range(0)), int(state.range(1)));
  platform::Surface back(800, 600);
  const TRect r = set.images[0]->Bounds();
  size_t k = 0;
  for (auto _ : state) {
    const TPoint at = set.places[k];
    benchmark::DoNotOptimize(
        DrawSprite(set.images[k].get(), &back, r, int16_t(at.X), int16_t(at.Y)));
    benchmark::ClobberMemory();
    if (++k == set.size()) k = 0;
  }
  SetSpriteLabel(state, *set.images[0]);
}
BENCHMARK(BM_DrawSprite)->ArgsProduct({{kEffect, kGun}, {kWarm, kCold}});

void BM_DrawRotated(benchmark::State& state) {
  const SpriteSet set(int(state.range(0)), int(state.range(1)));
  platform::Surface back(800, 600);
  const platform::Surface& first = *set.images[0];
  const TPoint centre{first.Width() / 2, first.Height() / 2};
  long double angle = 0.3L;
  size_t k = 0;
  for (auto _ : state) {
    const TPoint at = set.places[k];
    DrawRotated(set.images[k].get(), &back, centre, angle, uint16_t(first.Width()),
                uint16_t(first.Height()), uint16_t(at.X + 40), uint16_t(at.Y + 40));
    angle += 0.01L;  // a gun follows the pointer: a new angle every frame
    if (angle > 6.2L) angle = 0.3L;
    benchmark::ClobberMemory();
    if (++k == set.size()) k = 0;
  }
  SetSpriteLabel(state, first);
}
BENCHMARK(BM_DrawRotated)->ArgsProduct({{kEffect, kGun}, {kWarm, kCold}});

// The same pixels in SDL surfaces (XRGB8888), keyed on magenta.
void BM_SdlBlitSurfaceColorKey(benchmark::State& state) {
  const SpriteSet set(int(state.range(0)), int(state.range(1)));
  std::vector<SDL_Surface*> sources;
  for (const auto& img : set.images) {
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(img->Pixels().data()), img->Width(), img->Height(), 32,
        img->Width() * 4, SDL_PIXELFORMAT_RGB888);
    if (!src || SDL_SetColorKey(src, SDL_TRUE, KEY_PIXEL) != 0) {
      state.SkipWithError(SDL_GetError());
      return;
    }
    sources.push_back(src);
  }
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_RGB888);
  if (!dst) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  size_t k = 0;
  for (auto _ : state) {
    SDL_Rect d{set.places[k].X, set.places[k].Y, 0, 0};
    benchmark::DoNotOptimize(SDL_BlitSurface(sources[k], nullptr, dst, &d));
    benchmark::ClobberMemory();
    if (++k == set.size()) k = 0;
  }
  SetSpriteLabel(state, *set.images[0]);
  for (SDL_Surface* src : sources) SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}
BENCHMARK(BM_SdlBlitSurfaceColorKey)->ArgsProduct({{kEffect, kGun}, {kWarm, kCold}});

// The sprite's rows copied whole, key pixels and all: the floor for any blit.
void BM_MemcpyRows(benchmark::State& state) {
  const SpriteSet set(int(state.range(0)), int(state.range(1)));
  platform::Surface back(800, 600);
  platform::LockedRect to;
  back.Lock(nullptr, to);
  const platform::Surface& first = *set.images[0];
  const size_t bytes = size_t(first.Width()) * 4;
  size_t k = 0;
  for (auto _ : state) {
    const platform::Surface& img = *set.images[k];
    const uint32_t* from = img.Pixels().data();
    const TPoint at = set.places[k];
    for (int y = 0; y < img.Height(); ++y)
      std::memcpy(to.Row(at.Y + y) + at.X, from + size_t(y) * size_t(img.Width()), bytes);
    benchmark::ClobberMemory();
    if (++k == set.size()) k = 0;
  }
  back.Unlock();
  SetSpriteLabel(state, first);
}
BENCHMARK(BM_MemcpyRows)->ArgsProduct({{kEffect, kGun}, {kWarm, kCold}});

// The keyed row copy alone, kernel by kernel, on the same rows as BM_MemcpyRows: the select
// the surfaces used before (one word at a time, vectorised by the compiler for SSE2, as
// Surface.cpp was built), and each kernel of platform/KeyedCopy.h this processor runs; the
// one marked "chosen" is the one the program uses.
__attribute__((noinline, optimize("O3"))) void SelectBefore(uint32_t* to, const uint32_t* from,
                                                            size_t n, uint32_t key) {
  for (size_t k = 0; k < n; ++k) to[k] = from[k] == key ? to[k] : from[k];
}

void BM_KeyedCopyRows(benchmark::State& state) {
  const SpriteSet set(int(state.range(0)), int(state.range(1)));
  const std::span<const platform::KeyedCopyKernel> kernels = platform::KeyedCopyKernels();
  const int which = int(state.range(2));  // -1: the select before
  if (which >= int(kernels.size()) || (which >= 0 && !kernels[size_t(which)].Supported)) {
    state.SkipWithError("this processor does not run the kernel");
    return;
  }
  const platform::KeyedCopyFn copy = which < 0 ? SelectBefore : kernels[size_t(which)].Copy;
  platform::Surface back(800, 600);
  platform::LockedRect to;
  back.Lock(nullptr, to);
  size_t k = 0;
  for (auto _ : state) {
    const platform::Surface& img = *set.images[k];
    const uint32_t* from = img.Pixels().data();
    const TPoint at = set.places[k];
    for (int y = 0; y < img.Height(); ++y)
      copy(to.Row(at.Y + y) + at.X, from + size_t(y) * size_t(img.Width()), size_t(img.Width()),
           KEY_PIXEL);
    benchmark::ClobberMemory();
    if (++k == set.size()) k = 0;
  }
  back.Unlock();
  SetSpriteLabel(state, *set.images[0]);
  const std::string name = which < 0 ? "select before" : kernels[size_t(which)].Name;
  const bool chosen = which >= 0 && &kernels[size_t(which)] == &platform::ChosenKeyedCopy();
  state.SetLabel(name + (chosen ? " (chosen), " : ", ") +
                 (state.range(1) == kCold ? "cold" : "warm"));
}
BENCHMARK(BM_KeyedCopyRows)->ArgsProduct({{kEffect, kGun}, {kWarm, kCold}, {-1, 1, 2, 3}});

}  // namespace

int main(int argc, char** argv) {
  gPackPath = TakePackOption(argc, argv, kPackFileName);
  // Widget creation plays a sound: give it the headless platform.
  platform::UseHeadlessPlatform();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
