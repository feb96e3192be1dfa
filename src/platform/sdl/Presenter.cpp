#include "platform/sdl/Presenter.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/sdl/PictureView.h"
#include "platform/sdl/X11Session.h"

namespace platform {

namespace {

// Rows [First, End) of the picture that changed.
struct Band {
  int First, End;
};

// More bands than this are sent as one: each costs a request to the window system.
constexpr size_t kMaxBands = 8;

// Copies the rows of the picture that differ from `shown` (rows of `pitch` words, the
// picture's size) into it and returns where they are; every row when `all` is set.
std::vector<Band> CopyChangedRows(const Surface& picture, uint32_t* shown, size_t pitch, bool all) {
  std::vector<Band> bands;
  const size_t bytes = size_t(picture.Width()) * 4;
  for (int y = 0; y < picture.Height(); ++y) {
    const uint32_t* from = picture.Row(y);
    uint32_t* to = shown + size_t(y) * pitch;
    if (!all && std::memcmp(to, from, bytes) == 0) continue;
    std::memcpy(to, from, bytes);
    if (!bands.empty() && bands.back().End == y)
      bands.back().End = y + 1;
    else
      bands.push_back({y, y + 1});
  }
  if (bands.size() > kMaxBands) bands = {{bands.front().First, bands.back().End}};
  return bands;
}

SDL_Rect ToSdl(const TRect& r) { return {r.Left, r.Top, r.Width(), r.Height()}; }

// ---- The accelerated renderer ----------------------------------------------------------

class RendererPresenter : public Presenter {
 public:
  ~RendererPresenter() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
  }

  // Null when the window gets no accelerated renderer, or only one that renders in
  // software: then the window surface is the cheaper way.
  static std::unique_ptr<RendererPresenter> Open(SDL_Window* window, bool acceptSoftware) {
    auto p = std::unique_ptr<RendererPresenter>(new RendererPresenter);
    p->renderer_ = SDL_CreateRenderer(window, -1, acceptSoftware ? 0 : SDL_RENDERER_ACCELERATED);
    if (!p->renderer_) return nullptr;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(p->renderer_, &info);
    p->name_ = info.name ? info.name : "?";
    if (!acceptSoftware && (p->name_ == "software" || RendersGlInSoftware())) return nullptr;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    p->texture_ = SDL_CreateTexture(p->renderer_, SDL_PIXELFORMAT_RGB888,
                                    SDL_TEXTUREACCESS_STREAMING, 800, 600);
    if (!p->texture_) return nullptr;
    return p;
  }

  void Present(const Surface& picture, bool force) override {
    const size_t words = size_t(picture.Width()) * size_t(picture.Height());
    if (shown_.size() != words) {
      shown_.assign(words, 0);
      force = true;
    }
    const std::vector<Band> bands =
        CopyChangedRows(picture, shown_.data(), size_t(picture.Width()), force);
    if (bands.empty() && !force) return;
    for (const Band& b : bands) {
      const SDL_Rect rows{0, b.First, picture.Width(), b.End - b.First};
      SDL_UpdateTexture(texture_, &rows, shown_.data() + size_t(b.First) * size_t(picture.Width()),
                        picture.Width() * 4);
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const SDL_Rect area = ToSdl(PictureView::Fit(w, h, picture.Width(), picture.Height()).Area());
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &area);
    SDL_RenderPresent(renderer_);
  }

  std::string Name() const override { return "renderer (" + name_ + ")"; }

 private:
  RendererPresenter() = default;

  // The GL driver behind the current context is a software rasteriser.
  static bool RendersGlInSoftware() {
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return false;
    const std::string_view renderer = reinterpret_cast<const char*>(name);
    for (std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
      if (renderer.find(soft) != std::string_view::npos) return true;
    return false;
  }

  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::string name_;
  std::vector<uint32_t> shown_;  // the picture the texture holds
};

// ---- The window surface ----------------------------------------------------------------

class SurfacePresenter : public Presenter {
 public:
  explicit SurfacePresenter(SDL_Window* window) : window_(window) {}
  ~SurfacePresenter() override {
    if (source_) SDL_FreeSurface(source_);
  }

  // False when the window has no surface (SDL cannot draw into it without a renderer).
  bool Usable() { return SDL_GetWindowSurface(window_) != nullptr; }

  void Present(const Surface& picture, bool force) override {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return;
    // A new surface (the window changed size) holds nothing yet.
    if (target != target_ || target->w != targetW_ || target->h != targetH_) {
      target_ = target;
      targetW_ = target->w;
      targetH_ = target->h;
      force = true;
    }
    if (target->w == picture.Width() && target->h == picture.Height() &&
        target->format->format == SDL_PIXELFORMAT_RGB888 && !SDL_MUSTLOCK(target))
      PresentInPlace(picture, target, force);
    else
      PresentScaled(picture, target, force);
  }

  std::string Name() const override { return "window surface"; }

 private:
  // The window is the picture's size and format: the window surface itself is the copy of
  // what is shown.
  void PresentInPlace(const Surface& picture, SDL_Surface* target, bool force) {
    const std::vector<Band> bands = CopyChangedRows(picture, static_cast<uint32_t*>(target->pixels),
                                                    size_t(target->pitch / 4), force);
    if (bands.empty()) return;
    SDL_Rect rects[kMaxBands];
    for (size_t i = 0; i < bands.size(); ++i)
      rects[i] = {0, bands[i].First, picture.Width(), bands[i].End - bands[i].First};
    SDL_UpdateWindowSurfaceRects(window_, rects, int(bands.size()));
  }

  // Any other size or format: the picture is kept, then scaled (or converted) into the
  // window when it changed.
  void PresentScaled(const Surface& picture, SDL_Surface* target, bool force) {
    const size_t words = size_t(picture.Width()) * size_t(picture.Height());
    if (shown_.size() != words || !source_) {
      shown_.assign(words, 0);
      if (source_) SDL_FreeSurface(source_);
      source_ = SDL_CreateRGBSurfaceWithFormatFrom(shown_.data(), picture.Width(), picture.Height(),
                                                   32, picture.Width() * 4, SDL_PIXELFORMAT_RGB888);
      if (!source_) return;
      force = true;
    }
    const bool changed =
        !CopyChangedRows(picture, shown_.data(), size_t(picture.Width()), force).empty();
    if (!changed) return;
    const TRect placed =
        PictureView::Fit(target->w, target->h, picture.Width(), picture.Height()).Area();
    SDL_Rect area = ToSdl(placed);
    if (force) {
      // The black bars around the picture.
      const SDL_Rect bars[4] = {{0, 0, target->w, area.y},
                                {0, area.y + area.h, target->w, target->h - area.y - area.h},
                                {0, area.y, area.x, area.h},
                                {area.x + area.w, area.y, target->w - area.x - area.w, area.h}};
      SDL_FillRects(target, bars, 4, SDL_MapRGB(target->format, 0, 0, 0));
    }
    if (target->format->format == source_->format->format)
      SDL_SoftStretchLinear(source_, nullptr, target, &area);
    else
      SDL_BlitScaled(source_, nullptr, target, &area);
    if (force)
      SDL_UpdateWindowSurface(window_);
    else
      SDL_UpdateWindowSurfaceRects(window_, &area, 1);
  }

  SDL_Window* window_;
  SDL_Surface* target_ = nullptr;
  int targetW_ = 0, targetH_ = 0;
  std::vector<uint32_t> shown_;    // the picture last shown, when it is scaled
  SDL_Surface* source_ = nullptr;  // shown_ as an SDL surface
};

}  // namespace

std::unique_ptr<Presenter> OpenPresenter(SDL_Window* window, std::string& error) {
  // A renderer the user names through SDL_RENDER_DRIVER is used as it is.
  const char* asked = std::getenv("SDL_RENDER_DRIVER");
  if (asked && *asked) {
    if (auto p = RendererPresenter::Open(window, true)) return p;
    error = std::string("cannot draw into the window: ") + SDL_GetError();
    return nullptr;
  }
  if (!X11WithoutDirectRendering(window)) {
    if (auto p = RendererPresenter::Open(window, false)) return p;
  }
  // The window surface, drawn by the window system itself rather than through GL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  auto surface = std::make_unique<SurfacePresenter>(window);
  if (surface->Usable()) return surface;
  if (auto p = RendererPresenter::Open(window, true)) return p;
  error = std::string("cannot draw into the window: ") + SDL_GetError();
  return nullptr;
}

}  // namespace platform
