// The cost of one frame step's drawing and presentation in a real window: clear the back
// surface, draw a screen, hand the frame to the window. Three screens: a menu that does not
// change (a full background), the same menu with a 64 x 64 sprite moving 3 pixels a frame,
// and a scrolling background (every row changes, as the sea does in a game).
//
// "Now" is the program's path: the back surface goes straight to the window, through the
// presenter the window chose (in Xvfb: the window surface). "Before" is the path the window
// had: a copy of the back surface into the primary surface, a compare of the whole frame
// with the last one shown, and SDL's accelerated renderer (in Xvfb: OpenGL on llvmpipe)
// with the whole texture uploaded on every changed frame.
//
// Each in the 800 x 600 window and in full screen (the picture scaled to the 1280 x 1024
// screen of the virtual X server; on the window surface the processor scales it).
//
// Figures are process CPU time per frame (the GL rasteriser's threads count too); at 64
// frames a second, 156 us a frame is 1 % of a core. Needs an X server: run it with
// `xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_present`.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/Surface.h"
#include "platform/sdl/SdlWindow.h"

namespace {

enum Screen { kStatic = 0, kSprite = 1, kScroll = 2 };

// A full-screen background with detail in every row, and a keyed sprite.
struct Pictures {
  platform::Surface background{800, 600}, sprite{64, 64};
  Pictures() {
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        background.SetPixel(x, y, 0x00102040u + uint32_t((x * 7 + y * 3) % 64) * 0x010101u);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        sprite.SetPixel(x, y,
                        (x - 32) * (x - 32) + (y - 32) * (y - 32) < 900 ? 0x00E0A020u : KEY_PIXEL);
    sprite.SetColorKey(KEY_PIXEL);
  }
};

// One frame of the screen on the back surface, as the frame step draws it.
void DrawFrame(platform::Surface& back, const Pictures& p, Screen screen, int frame) {
  back.Blt(nullptr, nullptr, nullptr, platform::BLT_COLORFILL | platform::BLT_WAIT, 0);
  if (screen == kScroll) {
    const int shift = frame % 600;
    const TRect top{0, shift, 800, 600}, rest{0, 0, 800, shift};
    back.BltFast(0, 0, &p.background, &top, platform::BLTFAST_WAIT);
    if (shift > 0) back.BltFast(0, 600 - shift, &p.background, &rest, platform::BLTFAST_WAIT);
  } else {
    back.BltFast(0, 0, &p.background, nullptr, platform::BLTFAST_WAIT);
  }
  if (screen == kSprite)
    back.BltFast(100 + (frame * 3) % 600, 300, &p.sprite, nullptr,
                 platform::BLTFAST_SRCCOLORKEY | platform::BLTFAST_WAIT);
}

void SetLabel(benchmark::State& state, const std::string& how) {
  static const char* const names[] = {"static menu", "moving sprite", "scrolling"};
  state.SetLabel(std::string(names[state.range(0)]) +
                 (state.range(1) ? ", full screen, " : ", window, ") + how);
}

// Lets the window system finish a change of size.
void Settle(const std::function<bool()>& poll) {
  for (int i = 0; i < 30; ++i) {
    while (poll()) {}
    SDL_Delay(10);
  }
}

// The program's window, opened once: SDL is started and stopped only once per process.
platform::SdlWindow* gWindow = nullptr;
std::string gWindowError;

void BM_FrameNow(benchmark::State& state) {
  if (!gWindow) {
    state.SkipWithError(gWindowError.c_str());
    return;
  }
  Pictures pictures;
  platform::Surface back(800, 600);
  const Screen screen = Screen(state.range(0));
  platform::Event e;
  gWindow->SetFullscreen(state.range(1) != 0);
  Settle([&] { return gWindow->PollEvent(e); });
  int frame = 0;
  for (auto _ : state) {
    DrawFrame(back, pictures, screen, frame++);
    gWindow->Present(back);
    while (gWindow->PollEvent(e)) {}
  }
  SetLabel(state, gWindow->PresenterName());
  gWindow->SetFullscreen(false);
  Settle([&] { return gWindow->PollEvent(e); });
}
BENCHMARK(BM_FrameNow)
    ->ArgsProduct({{kStatic, kSprite, kScroll}, {0, 1}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

void BM_FrameBefore(benchmark::State& state) {
  if (!gWindow) {
    state.SkipWithError(gWindowError.c_str());
    return;
  }
  SDL_Window* window =
      SDL_CreateWindow("Korvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600, 0);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                                      SDL_TEXTUREACCESS_STREAMING, 800, 600)
                                  : nullptr;
  if (!texture) {
    state.SkipWithError(SDL_GetError());
  } else {
    SDL_RenderSetLogicalSize(renderer, 800, 600);
    SDL_SetWindowFullscreen(window, state.range(1) ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    Settle([] {
      SDL_Event e;
      return SDL_PollEvent(&e) != 0;
    });
    Pictures pictures;
    platform::Surface back(800, 600), primary(800, 600);
    std::vector<uint32_t> shown;
    const Screen screen = Screen(state.range(0));
    int frame = 0;
    for (auto _ : state) {
      DrawFrame(back, pictures, screen, frame++);
      primary.BltFast(0, 0, &back, nullptr, platform::BLTFAST_WAIT);
      if (primary.Pixels() != shown) {
        shown = primary.Pixels();
        SDL_UpdateTexture(texture, nullptr, primary.Row(0), 800 * 4);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
      }
      SDL_Event e;
      while (SDL_PollEvent(&e)) {}
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    SetLabel(state, std::string("renderer (") + (info.name ? info.name : "?") + ")");
  }
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
}
BENCHMARK(BM_FrameBefore)
    ->ArgsProduct({{kStatic, kSprite, kScroll}, {0, 1}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (platform::UseRealPlatform(gWindowError)) {
    auto& window = static_cast<platform::SdlWindow&>(platform::CurrentWindow());
    if (window.Open("Korvane", 800, 600, gWindowError)) {
      window.Show();
      gWindow = &window;
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gWindow = nullptr;
  platform::ShutdownPlatform();
  return 0;
}
