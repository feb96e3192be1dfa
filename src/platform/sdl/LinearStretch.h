// The picture scaled into a larger or smaller rectangle with linear filtering, pixel for pixel
// as SDL's software stretch (SDL_SoftStretchLinear) draws it on x86-64, so that any part of
// the scaled picture can be drawn again alone: a changed part of a frame costs its own size,
// not the whole screen's.
//
// The rule: each target row and column has two source neighbours and a weight of the second
// in 128ths, from a 16.16 fixed-point walk that starts half a step in. Target rows and
// columns before the first source centre take the first source row or column, those past
// the last but one take the last. Per channel (all four bytes of a word):
//   v(c) = src(r0, c) * (128 - fy) + src(r1, c) * fy
//   out  = (v(c0) * (128 - fx) + v(c1) * fx) >> 14
// SDL-free, so that it is tested without a display; the tests compare it with SDL's own
// stretch (sdl/SdlStretch.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Types.h"

namespace platform {

class LinearStretch {
 public:
  // Scales a srcW x srcH picture (each at least 2 x 2) to dstW x dstH.
  LinearStretch(int srcW, int srcH, int dstW, int dstH);

  int SourceWidth() const { return srcW_; }
  int SourceHeight() const { return srcH_; }
  int TargetWidth() const { return int(cols_.size()); }
  int TargetHeight() const { return int(rows_.size()); }

  // The target rectangle whose pixels depend on the source rectangle r.
  TRect TargetOf(const TRect& r) const;
  // Draws the part r of the scaled picture (target coordinates, inside the target). src
  // and dst are the picture's and the target's first pixel; pitches in words.
  void Draw(const uint32_t* src, size_t srcPitch, uint32_t* dst, size_t dstPitch,
            const TRect& r) const;

 private:
  struct Tap {
    int32_t First;  // the first source neighbour; the second is First + 1, or First itself
    int32_t Second;
    int32_t Weight;  // of the second, 0..128
  };
  static std::vector<Tap> Walk(int src, int dst);

  int srcW_, srcH_;
  std::vector<Tap> rows_, cols_;
  mutable std::vector<uint16_t> mixed_;  // one row of v(c), four channels a column
};

}  // namespace platform
