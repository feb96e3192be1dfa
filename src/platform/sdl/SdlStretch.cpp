/*
 * Scales a 32-bit picture with SDL_SoftStretchLinear by wrapping the source vector and a
 * zero-filled destination vector in SDL surfaces that borrow their memory, so the result lands in
 * the returned vector; any failure returns an empty vector.
 */
#include "platform/sdl/SdlStretch.h"

#include <SDL.h>

namespace platform {

std::vector<uint32_t> StretchWithSdl(const std::vector<uint32_t>& picture, int srcW, int srcH,
                                     int dstW, int dstH) {
  std::vector<uint32_t> out(size_t(dstW) * size_t(dstH), 0);
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(picture.data()), srcW, srcH, 32, srcW * 4, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(out.data(), dstW, dstH, 32, dstW * 4,
                                                       SDL_PIXELFORMAT_RGB888);
  const bool ok = from && to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
  if (from) SDL_FreeSurface(from);
  if (to) SDL_FreeSurface(to);
  if (!ok) out.clear();
  return out;
}

}  // namespace platform
