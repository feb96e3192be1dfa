// SDL's own linear stretch (SDL_SoftStretchLinear) of a 32-bit picture, as the window
// surface presenter drew a scaled picture before it drew only the changed parts. The tests
// hold LinearStretch to it pixel for pixel.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// The srcW x srcH picture (rows of srcW words) scaled to dstW x dstH; empty when SDL
// refuses.
std::vector<uint32_t> StretchWithSdl(const std::vector<uint32_t>& picture, int srcW, int srcH,
                                     int dstW, int dstH);

}  // namespace platform
