// Sprite drawing onto the back surface: colour-keyed rectangle copies clipped to the screen,
// and images turned by any angle, written pixel by pixel into the playfield band.
#pragma once

#include <cstdint>

#include "platform/Surface.h"
#include "platform/Types.h"

// Either kind of surface handle the program holds. A null surface draws nothing.
class SurfaceArg {
 public:
  SurfaceArg(platform::Surface* s) : s_(s) {}
  SurfaceArg(const platform::SurfacePtr& s) : s_(s.get()) {}
  platform::Surface* get() const { return s_; }
  platform::Surface* operator->() const { return s_; }
  explicit operator bool() const { return s_ != nullptr; }

 private:
  platform::Surface* s_;
};

// Draws the srcRect part of src with its top-left at (x, y) on dest, colour-keyed. The part
// is cut so that it ends before column 799 and row 599 and starts at column 0 and row 0;
// one that ends up empty is refused by the blit and nothing is drawn. Returns the blit's
// result (DDERR_INVALIDPARAMS for a null surface).
HRESULT DrawSprite(SurfaceArg src, SurfaceArg dest, const TRect& srcRect, int16_t x, int16_t y);

// Draws the w x h top-left block of src turned about centre: the source pixel at offset D
// from centre lands at (x - centre.X, y - centre.Y) minus D turned by angle (radians), so at
// angle pi the block is upright with its top-left at (x - 2 centre.X, y - 2 centre.Y).
// Every non-key pixel is also written to one neighbour (one row down for angles in the
// first and third quarter turns, one column right otherwise) to fill rounding holes. Only
// pixels landing in columns 0..798 and rows 72..598 are drawn (the neighbour may reach
// column 799 or row 599), and never outside dest. A surface that cannot be locked, or an
// angle that is not finite, draws nothing.
void DrawRotated(SurfaceArg src, SurfaceArg dest, const TPoint& centre, long double angle,
                 uint16_t w, uint16_t h, uint16_t x, uint16_t y);
// The same for the w x h block of src whose top-left is (srcLeft, srcTop): one frame of an
// animation strip. A block that does not lie inside src draws nothing.
void DrawRotatedFrame(SurfaceArg src, SurfaceArg dest, const TPoint& centre, long double angle,
                      uint16_t srcLeft, uint16_t srcTop, uint16_t w, uint16_t h, uint16_t x,
                      uint16_t y);

// (b.X - a.X, b.Y - a.Y).
TPoint PointDelta(const TPoint& a, const TPoint& b);
// Round(d.X * cos - d.Y * sin) and Round(d.X * sin + d.Y * cos), rounding halves to even.
int64_t RotateX(const TPoint& d, long double sin, long double cos);
int64_t RotateY(const TPoint& d, long double sin, long double cos);
