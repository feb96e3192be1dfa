// Shadowed text with a warm glyph cache, side by side with SDL_ttf's blended rendering of
// the same text in the same face at the same cell height, blitted onto a surface of the
// same size (shadow and text: two renders and two blits, as the game draws them).
// The game asks for fonts by cell height and average width, which stretches the glyphs
// horizontally; SDL_ttf cannot stretch, so the cases with width 0 (the face's own
// proportions) are the ones that do the same work as SDL_ttf.
#include <benchmark/benchmark.h>

#include <string>

#include "gfx/Text.h"
#include "platform/Canvas.h"
#include "platform/Surface.h"
#include "platform/text/FontCache.h"

#ifdef KORVANE_HAVE_SDL_TTF
#include <SDL.h>
#include <SDL_ttf.h>
#endif

namespace {

const char* const kText = "Score: 1234567 Lv 12";  // 20 characters
static_assert(std::char_traits<char>::length("Score: 1234567 Lv 12") == 20);

void BM_DrawShadowText(benchmark::State& state) {
  const int height = int(state.range(0)), width = int(state.range(1));
  platform::Surface back(800, 600);
  DrawShadowText(100, 200, height, width, kText, &back, kOrange);  // warm the cache
  for (auto _ : state) {
    DrawShadowText(100, 200, height, width, kText, &back, kOrange);
    benchmark::DoNotOptimize(back.Row(200));
  }
  state.SetLabel(platform::text::ResolvedFontFamily(platform::kGameFace, 800) +
                 (width == 0 ? ", own proportions" : ", stretched"));
}
BENCHMARK(BM_DrawShadowText)
    ->Args({46, 20})
    ->Args({24, 10})
    ->Args({46, 0})
    ->Args({24, 0})
    ->Unit(benchmark::kMicrosecond);

void BM_TextExtent(benchmark::State& state) {
  const platform::FontSpec font{32, 20, 700, platform::kGameFace};
  platform::Canvas::MeasureText(font, kText);
  for (auto _ : state) benchmark::DoNotOptimize(platform::Canvas::MeasureText(font, kText));
}
BENCHMARK(BM_TextExtent)->Unit(benchmark::kMicrosecond);

#ifdef KORVANE_HAVE_SDL_TTF
// SDL_ttf point size whose font height matches the cell height asked of our mapper.
TTF_Font* OpenAtCellHeight(const std::string& path, int height) {
  for (int pt = height; pt > 4; --pt) {
    TTF_Font* f = TTF_OpenFont(path.c_str(), pt);
    if (!f) return nullptr;
    if (TTF_FontHeight(f) <= height) return f;
    TTF_CloseFont(f);
  }
  return nullptr;
}

void BM_SdlTtfBlended(benchmark::State& state) {
  const int height = int(state.range(0));
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    state.SkipWithError("TTF_Init failed");
    return;
  }
  const std::string path = platform::text::ResolvedFontPath(platform::kGameFace, 800);
  TTF_Font* font = OpenAtCellHeight(path, height);
  if (!font) {
    state.SkipWithError("font not opened");
    return;
  }
  TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  SDL_Surface* back = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_RGB888);
  const SDL_Color shadow{52, 109, 175, 255}, text{255, 153, 0, 255};
  for (auto _ : state) {
    SDL_Surface* s = TTF_RenderText_Blended(font, kText, shadow);
    SDL_Rect at{101, 201, 0, 0};
    SDL_BlitSurface(s, nullptr, back, &at);
    SDL_FreeSurface(s);
    SDL_Surface* t = TTF_RenderText_Blended(font, kText, text);
    at = SDL_Rect{100, 200, 0, 0};
    SDL_BlitSurface(t, nullptr, back, &at);
    SDL_FreeSurface(t);
    benchmark::DoNotOptimize(back->pixels);
  }
  state.SetLabel("font height " + std::to_string(TTF_FontHeight(font)));
  SDL_FreeSurface(back);
  TTF_CloseFont(font);
}
BENCHMARK(BM_SdlTtfBlended)->Arg(46)->Arg(24)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
