/*
 * Implements the display device. Surfaces are handed out as shared pointers, and the device keeps
 * only weak references, so it can mark the live ones lost or count them without keeping any alive.
 * Failures requested by tests are used up before the size check.
 */
#include "platform/Display.h"

#include <algorithm>

namespace platform {

SurfacePtr DisplayDevice::CreateSurface(int width, int height) {
  if (failCreates_ > 0) {
    --failCreates_;
    return nullptr;
  }
  if (width <= 0 || height <= 0) return nullptr;
  auto s = std::make_shared<Surface>(width, height);
  // Forget surfaces that are gone so the list stays short across many reloads.
  std::erase_if(made_, [](const std::weak_ptr<Surface>& w) { return w.expired(); });
  made_.push_back(s);
  return s;
}

SurfacePtr DisplayDevice::CreatePrimary() { return CreateSurface(800, 600); }

HRESULT DisplayDevice::SetCooperativeLevel(bool fullscreen) {
  fullscreen_ = fullscreen;
  return DD_OK;
}

HRESULT DisplayDevice::SetDisplayMode(int width, int height, int bpp) {
  // Only 32-bit modes are accepted; a refused mode leaves the previous mode in place.
  if (width <= 0 || height <= 0 || bpp != 32) return DDERR_INVALIDPARAMS;
  modeW_ = width;
  modeH_ = height;
  modeBpp_ = bpp;
  return DD_OK;
}

void DisplayDevice::LoseAllSurfaces() {
  for (auto& w : made_)
    if (auto s = w.lock()) s->MarkLost();
}

int DisplayDevice::LiveSurfaceCount() const {
  return int(std::count_if(made_.begin(), made_.end(),
                           [](const std::weak_ptr<Surface>& w) { return !w.expired(); }));
}

}  // namespace platform
