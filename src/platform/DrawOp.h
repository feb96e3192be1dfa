// One drawing call on a surface, described well enough to be compared with another and run
// later. Surfaces that record their frames (platform/FrameRecord.h) keep a list of these per
// frame; every other surface runs an operation at once. Blt, BltFast, the Canvas and the
// rotated sprites each describe their calls this way.
//
// An operation is a pure function of its description, of its target's pixels and of its
// source's pixels: two operations that are SameAs each other write the same pixels on the
// same target. So SameAs compares every parameter and the source's version (Surface.h),
// never the source's address alone.
#pragma once

#include "platform/Surface.h"
#include "platform/Types.h"

namespace platform {

class DrawOp {
 public:
  virtual ~DrawOp() = default;
  // Same kind, same parameters, same source at the same version.
  virtual bool SameAs(const DrawOp& other) const = 0;
  // Draws on target (the whole surface, unlocked by the caller's bookkeeping) and returns
  // the rectangle of target pixels it may have changed, inside the target; empty for none.
  virtual TRect Run(const LockedRect& target) const = 0;
  // The surface whose pixels the operation reads, if any.
  virtual const Surface* Source() const { return nullptr; }
  // Whether it sets every pixel of a width x height target whatever was there before.
  virtual bool CoversAll(int width, int height) const {
    (void)width;
    (void)height;
    return false;
  }
};

// Grows r to take in the pixel (x, y).
inline void AddPixel(TRect& r, int x, int y) {
  if (r.Left >= r.Right) {
    r = {x, y, x + 1, y + 1};
    return;
  }
  if (x < r.Left) r.Left = x;
  if (x >= r.Right) r.Right = x + 1;
  if (y < r.Top) r.Top = y;
  if (y >= r.Bottom) r.Bottom = y + 1;
}
// Grows r to take in the rectangle a (nothing for an empty one).
inline void AddRect(TRect& r, const TRect& a) {
  if (a.Left >= a.Right || a.Top >= a.Bottom) return;
  if (r.Left >= r.Right || r.Top >= r.Bottom) {
    r = a;
    return;
  }
  if (a.Left < r.Left) r.Left = a.Left;
  if (a.Right > r.Right) r.Right = a.Right;
  if (a.Top < r.Top) r.Top = a.Top;
  if (a.Bottom > r.Bottom) r.Bottom = a.Bottom;
}

}  // namespace platform
