// Picture pack loading and sprite drawing.
//
// LoadGraphics on the real pack (one read and one index per load), against the same 82
// surfaces loaded the entry-by-entry way (reopen the pack and walk the lengths for every
// image). DrawSprite and DrawRotated on typical sprites (a 64 x 64 effect frame, a 26 x 51
// gun) side by side with SDL2's SDL_BlitSurface with a colour key on the same pixels and
// with a plain memcpy of the same rows.
//
// The pack is "Data/Data.pp" in the current folder (run from build/game), or the one given
// by --pack=PATH, or the one in ../game next to this program's folder.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/Graphics.h"
#include "gfx/Sprites.h"
#include "platform/Platform.h"

namespace {

std::string gPackPath = kPackFileName;

// A 64 x 64 explosion frame: a shaded disc in a keyed square (about 60% opaque).
platform::SurfacePtr EffectFrame() {
  auto s = std::make_shared<platform::Surface>(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const double r = std::hypot(x - 31.5, y - 31.5);
      s->SetPixel(x, y, r > 28 ? KEY_PIXEL : 0x00FF0000u | (uint32_t(200 - r * 6) << 8) | uint32_t(r));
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

// The same 82 surfaces, each image found by reopening the pack and walking its lengths.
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
      mirrored[i] = LoadPackImage(dd, gPackPath, uint8_t(i));
      MirrorSurface(*game[i], *mirrored[i]);
    }
    benchmark::DoNotOptimize(menu[0].get());
  }
}
BENCHMARK(BM_LoadEachImageByWalkingThePack)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------
// Sprites: ours, SDL's colour-keyed blit, memcpy

enum Sprite { kEffect = 0, kGun = 1 };

platform::SurfacePtr SpriteImage(int which) { return which == kEffect ? EffectFrame() : GunImage(); }

void SetSpriteLabel(benchmark::State& state, const platform::Surface& img) {
  state.SetLabel(std::to_string(img.Width()) + "x" + std::to_string(img.Height()));
  state.SetItemsProcessed(int64_t(state.iterations()) * img.Width() * img.Height());
}

void BM_DrawSprite(benchmark::State& state) {
  auto img = SpriteImage(int(state.range(0)));
  platform::Surface back(800, 600);
  const TRect r = img->Bounds();
  for (auto _ : state) {
    benchmark::DoNotOptimize(DrawSprite(img.get(), &back, r, 300, 200));
    benchmark::ClobberMemory();
  }
  SetSpriteLabel(state, *img);
}
BENCHMARK(BM_DrawSprite)->Arg(kEffect)->Arg(kGun);

void BM_DrawRotated(benchmark::State& state) {
  auto img = SpriteImage(int(state.range(0)));
  platform::Surface back(800, 600);
  const TPoint centre{img->Width() / 2, img->Height() / 2};
  long double angle = 0.3L;
  for (auto _ : state) {
    DrawRotated(img.get(), &back, centre, angle, uint16_t(img->Width()),
                uint16_t(img->Height()), 400, 300);
    angle += 0.01L;  // a gun follows the pointer: a new angle every frame
    if (angle > 6.2L) angle = 0.3L;
    benchmark::ClobberMemory();
  }
  SetSpriteLabel(state, *img);
}
BENCHMARK(BM_DrawRotated)->Arg(kEffect)->Arg(kGun);

// The same pixels in SDL surfaces (XRGB8888), keyed on magenta.
void BM_SdlBlitSurfaceColorKey(benchmark::State& state) {
  auto img = SpriteImage(int(state.range(0)));
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(img->Pixels().data()), img->Width(), img->Height(), 32,
      img->Width() * 4, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_RGB888);
  if (!src || !dst || SDL_SetColorKey(src, SDL_TRUE, KEY_PIXEL) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_Rect to{300, 200, 0, 0};
  for (auto _ : state) {
    SDL_Rect d = to;
    benchmark::DoNotOptimize(SDL_BlitSurface(src, nullptr, dst, &d));
    benchmark::ClobberMemory();
  }
  SetSpriteLabel(state, *img);
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}
BENCHMARK(BM_SdlBlitSurfaceColorKey)->Arg(kEffect)->Arg(kGun);

// The sprite's rows copied whole, key pixels and all: the floor for any blit.
void BM_MemcpyRows(benchmark::State& state) {
  auto img = SpriteImage(int(state.range(0)));
  platform::Surface back(800, 600);
  const size_t bytes = size_t(img->Width()) * 4;
  for (auto _ : state) {
    for (int y = 0; y < img->Height(); ++y) std::memcpy(back.Row(200 + y) + 300, img->Row(y), bytes);
    benchmark::ClobberMemory();
  }
  SetSpriteLabel(state, *img);
}
BENCHMARK(BM_MemcpyRows)->Arg(kEffect)->Arg(kGun);

}  // namespace

int main(int argc, char** argv) {
  // Our own option first; the rest belongs to Google Benchmark.
  bool packGiven = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--pack=", 7) == 0) {
      gPackPath = argv[i] + 7;
      packGiven = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  if (!packGiven && !std::filesystem::exists(gPackPath)) {
    const auto beside = std::filesystem::path(argv[0]).parent_path() / ".." / "game" / kPackFileName;
    if (std::filesystem::exists(beside)) gPackPath = beside.string();
  }
  // Widget creation plays a sound: give it the headless platform.
  platform::UseHeadlessPlatform();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
