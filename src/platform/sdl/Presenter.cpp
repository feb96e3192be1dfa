/*
 * Puts each frame into an SDL window through one of two presenters, which OpenPresenter chooses
 * once. Both pass the frame to ShownPicture::Update with a buffer of what was last shown, get back
 * the changed rectangles, and then work only from that buffer. The renderer uploads those
 * rectangles into a texture and has SDL scale the whole texture into the area PictureView::Fit
 * gives. The surface presenter writes into the window surface directly when it matches the
 * picture; otherwise it rescales only the changed parts. A size change forces a full redraw.
 */
#include "platform/sdl/Presenter.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/ShownPicture.h"
#include "platform/sdl/LinearStretch.h"
#include "platform/sdl/PictureView.h"
#include "platform/sdl/X11Session.h"

namespace platform {

namespace {

// TRect holds edges, SDL_Rect holds an origin and a size; Width and Height give the size.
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
    // Flags 0 let SDL pick any renderer, software included; SDL_RENDERER_ACCELERATED asks for a
    // hardware one only.
    p->renderer_ = SDL_CreateRenderer(window, -1, acceptSoftware ? 0 : SDL_RENDERER_ACCELERATED);
    if (!p->renderer_) return nullptr;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(p->renderer_, &info);
    p->name_ = info.name ? info.name : "?";
    // Returning null here destroys p and, through its destructor, the renderer, so OpenPresenter
    // can still fall back to the window surface.
    if (!acceptSoftware && (p->name_ == "software" || RendersGlInSoftware())) return nullptr;
    // Set before the texture is created, because SDL reads this hint at texture creation.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    p->texture_ = SDL_CreateTexture(p->renderer_, SDL_PIXELFORMAT_RGB888,
                                    SDL_TEXTUREACCESS_STREAMING, 800, 600);
    if (!p->texture_) return nullptr;
    return p;
  }

  void Present(const Surface& picture, bool force) override {
    const int w = picture.Width();
    const size_t words = size_t(w) * size_t(picture.Height());
    // A new picture size leaves nothing valid in shown_, so it is zeroed and the whole picture is
    // forced through.
    if (shown_.size() != words) {
      shown_.assign(words, 0);
      force = true;
    }
    // The uploads below read shown_, so they rely on Update leaving the new pixels there. The row
    // pitch is w * 4 bytes because shown_ is packed.
    const std::vector<TRect> bands = changes_.Update(picture, shown_.data(), size_t(w), force);
    // A forced call with no changed bands still redraws, which repaints a window that lost its
    // contents.
    if (bands.empty() && !force) return;
    for (const TRect& b : bands) {
      const SDL_Rect rect = ToSdl(b);
      SDL_UpdateTexture(texture_, &rect, shown_.data() + size_t(b.Top) * size_t(w) + size_t(b.Left),
                        w * 4);
    }
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // The output size is read every frame, so a resized window needs no new presenter. For a 1920
    // x 1080 output and an 800 x 600 picture: h = 1080, w = (1080 * 800 + 300) / 600 = 1440, x =
    // 240.
    const SDL_Rect area = ToSdl(PictureView::Fit(ow, oh, w, picture.Height()).Area());
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // The whole texture is copied every time, so the bars and the picture are redrawn even when
    // only one band changed.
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
  ShownPicture changes_;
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
    // Writing in place needs the same size, the same 32-bit format and no locking, so that picture
    // rows can land in target->pixels as they are.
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
    // The pitch goes from bytes to words; Update writes the changed pixels straight into the
    // window surface.
    const std::vector<TRect> bands = changes_.Update(
        picture, static_cast<uint32_t*>(target->pixels), size_t(target->pitch / 4), force);
    if (bands.empty()) return;
    std::vector<SDL_Rect> rects;
    for (const TRect& b : bands) rects.push_back(ToSdl(b));
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
  }

  // Any other size or format: the picture is kept, and the parts of it that changed are
  // scaled (or converted) into the window.
  void PresentScaled(const Surface& picture, SDL_Surface* target, bool force) {
    const int w = picture.Width(), h = picture.Height();
    const size_t words = size_t(w) * size_t(h);
    // source_ wraps shown_'s memory rather than copying it, so it must be made again whenever
    // shown_ is reassigned to a new size.
    if (shown_.size() != words || !source_) {
      shown_.assign(words, 0);
      if (source_) SDL_FreeSurface(source_);
      source_ = SDL_CreateRGBSurfaceWithFormatFrom(shown_.data(), w, h, 32, w * 4,
                                                   SDL_PIXELFORMAT_RGB888);
      if (!source_) return;
      force = true;
    }
    const std::vector<TRect> bands = changes_.Update(picture, shown_.data(), size_t(w), force);
    if (bands.empty()) return;
    const TRect placed = PictureView::Fit(target->w, target->h, w, h).Area();
    const SDL_Rect area = ToSdl(placed);
    // The placement changes only on a forced call. In the 1920 x 1080 example, the top and bottom
    // bars are 0 high and the side bars are 240 wide.
    if (force) {
      // The black bars around the picture.
      const SDL_Rect bars[4] = {{0, 0, target->w, area.y},
                                {0, area.y + area.h, target->w, target->h - area.y - area.h},
                                {0, area.y, area.x, area.h},
                                {area.x + area.w, area.y, target->w - area.x - area.w, area.h}};
      SDL_FillRects(target, bars, 4, SDL_MapRGB(target->format, 0, 0, 0));
    }
    // LinearStretch works on RGB888 words and needs at least a 2 x 2 source. Anything else goes to
    // SDL_BlitScaled, which redoes the whole picture.
    const bool linear = target->format->format == SDL_PIXELFORMAT_RGB888 && w >= 2 && h >= 2;
    if (!linear) {
      SDL_BlitScaled(source_, nullptr, target, const_cast<SDL_Rect*>(&area));
      if (force)
        SDL_UpdateWindowSurface(window_);
      else
        SDL_UpdateWindowSurfaceRects(window_, &area, 1);
      return;
    }
    // The tap tables are rebuilt only when the source size or the placed size changes.
    if (!stretch_ || stretch_->SourceWidth() != w || stretch_->SourceHeight() != h ||
        stretch_->TargetWidth() != area.w || stretch_->TargetHeight() != area.h)
      stretch_ = std::make_unique<LinearStretch>(w, h, area.w, area.h);
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    const size_t pitch = size_t(target->pitch / 4);
    uint32_t* origin =
        static_cast<uint32_t*>(target->pixels) + size_t(area.y) * pitch + size_t(area.x);
    std::vector<SDL_Rect> rects;
    for (const TRect& b : bands) {
      // A changed source band maps to every target row and column whose taps read it, which may
      // reach past the band's scaled edges.
      const TRect t = stretch_->TargetOf(b);
      if (t.Left >= t.Right || t.Top >= t.Bottom) continue;
      stretch_->Draw(shown_.data(), size_t(w), origin, pitch, t);
      rects.push_back({area.x + t.Left, area.y + t.Top, t.Width(), t.Height()});
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (force)
      SDL_UpdateWindowSurface(window_);
    else if (!rects.empty())
      SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
  }

  SDL_Window* window_;
  SDL_Surface* target_ = nullptr;
  int targetW_ = 0, targetH_ = 0;
  ShownPicture changes_;
  std::vector<uint32_t> shown_;    // the picture last shown, when it is scaled
  SDL_Surface* source_ = nullptr;  // shown_ as an SDL surface
  std::unique_ptr<LinearStretch> stretch_;
};

}  // namespace

std::unique_ptr<Presenter> OpenPresenter(SDL_Window* window, std::string& error) {
  // A renderer the user names through SDL_RENDER_DRIVER is used as it is.
  const char* asked = std::getenv("SDL_RENDER_DRIVER");
  // A non-empty variable allows a software renderer and skips the window surface; if that renderer
  // fails, there is no fallback.
  if (asked && *asked) {
    if (auto p = RendererPresenter::Open(window, true)) return p;
    error = std::string("cannot draw into the window: ") + SDL_GetError();
    return nullptr;
  }
  // When X11WithoutDirectRendering returns true, no renderer is tried before the window surface.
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
