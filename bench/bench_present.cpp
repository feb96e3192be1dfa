// The cost of one frame step's drawing and presentation in a real window: clear the back
// surface, draw a screen, hand the frame to the window. Four screens: a menu that does not
// change (a full background and a highlight), the same menu with a 64 x 64 sprite moving 3
// pixels a frame, a game-like frame (a tiled sea, twenty keyed sprites of which five move,
// the top panel and a score), and a scrolling background (every row changes).
//
// "Now" is the program's path: the back surface records its frames (platform/FrameRecord.h)
// and goes to the window through the presenter the window chose (in Xvfb: the window
// surface), which compares and sends only the changed rows and columns, and in full screen
// scales only the changed parts (platform/sdl/LinearStretch.h). "Before" is the path the
// program had: every call drawn, the whole frame compared with the last one shown, the
// changed rows sent whole, and in full screen the whole picture scaled again by SDL
// whenever a row changed.
//
// Each in the 800 x 600 window and in full screen (the picture scaled to the screen of the
// virtual X server; on the window surface the processor scales it).
//
// Figures are process CPU time per frame; at 64 frames a second, 156 us a frame is 1 % of a
// core. The X server's own work is not in them (scripts/measure-cpu.sh counts it). Needs an X
// server: `xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_present`, or a
// 1920x1080x24 screen for a full-HD desktop.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Platform.h"
#include "platform/Surface.h"
#include "platform/sdl/PictureView.h"
#include "platform/sdl/SdlWindow.h"

namespace {

enum Screen { kStatic = 0, kSprite = 1, kGame = 2, kScroll = 3 };

// A full-screen background with detail in every row, a sea tile, keyed sprites, a panel.
struct Pictures {
  platform::Surface background{800, 600}, sea{200, 88}, sprite{64, 64}, panel{800, 72},
      highlight{250, 46};
  Pictures() {
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        background.SetPixel(x, y, 0x00102040u + uint32_t((x * 7 + y * 3) % 64) * 0x010101u);
    for (int y = 0; y < 88; ++y)
      for (int x = 0; x < 200; ++x)
        sea.SetPixel(x, y, 0x001060A0u + uint32_t((x * 5 + y * 11) % 32) * 0x010101u);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        sprite.SetPixel(x, y,
                        (x - 32) * (x - 32) + (y - 32) * (y - 32) < 900 ? 0x00E0A020u : KEY_PIXEL);
    sprite.SetColorKey(KEY_PIXEL);
    for (int y = 0; y < 72; ++y)
      for (int x = 0; x < 800; ++x) panel.SetPixel(x, y, 0x00304050u + uint32_t(x % 16));
    for (int y = 0; y < 46; ++y)
      for (int x = 0; x < 250; ++x) highlight.SetPixel(x, y, 0x00F0C000u + uint32_t(y));
  }
};

// One frame of the screen on the back surface, as the frame step draws it.
void DrawFrame(platform::Surface& back, const Pictures& p, Screen screen, int frame) {
  back.Blt(nullptr, nullptr, nullptr, platform::BLT_COLORFILL | platform::BLT_WAIT, 0);
  switch (screen) {
    case kScroll: {
      const int shift = frame % 600;
      const TRect top{0, shift, 800, 600}, rest{0, 0, 800, shift};
      back.BltFast(0, 0, &p.background, &top, platform::BLTFAST_WAIT);
      if (shift > 0) back.BltFast(0, 600 - shift, &p.background, &rest, platform::BLTFAST_WAIT);
      break;
    }
    case kGame: {
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 6; ++r) back.BltFast(200 * c, 72 + 88 * r, &p.sea, nullptr, 0);
      for (int i = 0; i < 20; ++i) {
        const int moving = i % 4 == 0 ? frame * 2 : 0;
        back.BltFast((i * 97 + moving) % 700, 90 + (i * 61) % 440, &p.sprite, nullptr,
                     platform::BLTFAST_SRCCOLORKEY);
      }
      back.BltFast(0, 0, &p.panel, nullptr, 0);
      platform::Canvas canvas(back);
      canvas.SelectFont({24, 18, 800, platform::kGameFace});
      canvas.SetTextColor(RGB(255, 255, 255));
      canvas.TextOut(180, 32, std::to_string(12340 + frame / 64 * 10));
      break;
    }
    default:
      back.BltFast(0, 0, &p.background, nullptr, platform::BLTFAST_WAIT);
      back.BltFast(184, 228, &p.highlight, nullptr, platform::BLTFAST_WAIT);
      if (screen == kSprite)
        back.BltFast(100 + (frame * 3) % 600, 300, &p.sprite, nullptr,
                     platform::BLTFAST_SRCCOLORKEY | platform::BLTFAST_WAIT);
      break;
  }
}

void SetLabel(benchmark::State& state, const std::string& how) {
  static const char* const names[] = {"static menu", "moving sprite", "game", "scrolling"};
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
    back.BeginFrame();
    DrawFrame(back, pictures, screen, frame++);
    back.EndFrame();
    gWindow->Present(back);
    while (gWindow->PollEvent(e)) {}
  }
  SetLabel(state, gWindow->PresenterName());
  gWindow->SetFullscreen(false);
  Settle([&] { return gWindow->PollEvent(e); });
}
BENCHMARK(BM_FrameNow)
    ->ArgsProduct({{kStatic, kSprite, kGame, kScroll}, {0, 1}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

// The window surface path as the program had it: the rows of the picture that differ from
// the copy of what is shown, found by comparing every row, copied and sent whole; in full
// screen the whole picture scaled again by SDL whenever any row changed.
struct Band {
  int First, End;
};
std::vector<Band> CopyChangedRows(const platform::Surface& picture, uint32_t* shown, size_t pitch) {
  std::vector<Band> bands;
  const size_t bytes = size_t(picture.Width()) * 4;
  for (int y = 0; y < picture.Height(); ++y) {
    const uint32_t* from = picture.Row(y);
    uint32_t* to = shown + size_t(y) * pitch;
    if (std::memcmp(to, from, bytes) == 0) continue;
    std::memcpy(to, from, bytes);
    if (!bands.empty() && bands.back().End == y)
      bands.back().End = y + 1;
    else
      bands.push_back({y, y + 1});
  }
  if (bands.size() > 8) bands = {{bands.front().First, bands.back().End}};
  return bands;
}

void BM_FrameBefore(benchmark::State& state) {
  if (!gWindow) {
    state.SkipWithError(gWindowError.c_str());
    return;
  }
  SDL_Window* window =
      SDL_CreateWindow("Korvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600, 0);
  if (!window) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_SetWindowFullscreen(window, state.range(1) ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  Settle([] {
    SDL_Event e;
    return SDL_PollEvent(&e) != 0;
  });
  SDL_Surface* target = SDL_GetWindowSurface(window);
  std::vector<uint32_t> shown(800 * 600, 0);
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(shown.data(), 800, 600, 32, 800 * 4,
                                                           SDL_PIXELFORMAT_RGB888);
  if (!target || !source) {
    state.SkipWithError(SDL_GetError());
  } else {
    const bool inPlace =
        target->w == 800 && target->h == 600 && target->format->format == SDL_PIXELFORMAT_RGB888;
    const TRect placed = platform::PictureView::Fit(target->w, target->h).Area();
    const SDL_Rect area{placed.Left, placed.Top, placed.Width(), placed.Height()};
    Pictures pictures;
    platform::Surface back(800, 600);
    const Screen screen = Screen(state.range(0));
    int frame = 0;
    for (auto _ : state) {
      DrawFrame(back, pictures, screen, frame++);
      if (inPlace) {
        const std::vector<Band> bands = CopyChangedRows(
            back, static_cast<uint32_t*>(target->pixels), size_t(target->pitch / 4));
        std::vector<SDL_Rect> rects;
        for (const Band& b : bands) rects.push_back({0, b.First, 800, b.End - b.First});
        if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window, rects.data(), int(rects.size()));
      } else if (!CopyChangedRows(back, shown.data(), 800).empty()) {
        SDL_SoftStretchLinear(source, nullptr, target, &area);
        SDL_UpdateWindowSurfaceRects(window, &area, 1);
      }
      SDL_Event e;
      while (SDL_PollEvent(&e)) {}
    }
    SetLabel(state, inPlace ? "window surface" : "window surface, scaled whole");
  }
  if (source) SDL_FreeSurface(source);
  SDL_DestroyWindow(window);
}
BENCHMARK(BM_FrameBefore)
    ->ArgsProduct({{kStatic, kSprite, kGame, kScroll}, {0, 1}})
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
