#include "platform/Surface.h"

#include <algorithm>
#include <cstring>

namespace platform {

Surface::Surface(int width, int height)
    : width_(width < 0 ? 0 : width),
      height_(height < 0 ? 0 : height),
      pixels_(size_t(width_) * size_t(height_), 0u) {}

static bool FitsIn(const TRect& r, int w, int h) {
  return r.Left >= 0 && r.Top >= 0 && r.Right <= w && r.Bottom <= h && r.Left < r.Right &&
         r.Top < r.Bottom;
}

HRESULT Surface::Blt(const TRect* destRect, const Surface* src, const TRect* srcRect,
                     uint32_t flags, uint32_t fillPixel) {
  if (lost_) return DDERR_SURFACELOST;
  if (locked_) return DDERR_SURFACEBUSY;
  const TRect d = destRect ? *destRect : Bounds();
  if (!FitsIn(d, width_, height_)) return DDERR_INVALIDRECT;

  if (flags & BLT_COLORFILL) {
    if (d.Left == 0 && d.Right == width_) {
      // Whole rows are one run of memory; black (every frame's clear) is a plain memset.
      uint32_t* first = Row(d.Top);
      const size_t count = size_t(d.Height()) * size_t(width_);
      if (fillPixel == 0)
        std::memset(first, 0, count * 4);
      else
        std::fill_n(first, count, fillPixel);
      return DD_OK;
    }
    for (int y = d.Top; y < d.Bottom; ++y) {
      uint32_t* row = Row(y);
      std::fill(row + d.Left, row + d.Right, fillPixel);
    }
    return DD_OK;
  }
  if (!src) return DDERR_INVALIDPARAMS;
  if (src->lost_) return DDERR_SURFACELOST;
  if (src->locked_ && src != this) return DDERR_SURFACEBUSY;
  const TRect s = srcRect ? *srcRect : src->Bounds();
  if (!FitsIn(s, src->width_, src->height_)) return DDERR_INVALIDRECT;

  const bool keyed = (flags & BLT_KEYSRC) && src->hasColorKey_;
  const int dw = d.Width(), dh = d.Height(), sw = s.Width(), sh = s.Height();
  if (dw == sw && dh == sh) {
    CopyRect(d.Left, d.Top, *src, s, keyed);
    return DD_OK;
  }
  // Scaled copy, nearest neighbour; within one surface from a copy of the source.
  const uint32_t key = src->colorKey_;
  std::vector<uint32_t> copy;
  const Surface* from = src;
  if (src == this) {
    copy = pixels_;
  }
  for (int y = 0; y < dh; ++y) {
    const int sy = s.Top + int(int64_t(y) * sh / dh);
    const uint32_t* srow = (src == this) ? copy.data() + size_t(sy) * width_ : from->Row(sy);
    uint32_t* drow = Row(d.Top + y) + d.Left;
    for (int x = 0; x < dw; ++x) {
      const uint32_t p = srow[s.Left + int(int64_t(x) * sw / dw)];
      if (!keyed || p != key) drow[x] = p;
    }
  }
  return DD_OK;
}

HRESULT Surface::BltFast(int x, int y, const Surface* src, const TRect* srcRect, uint32_t flags) {
  if (lost_) return DDERR_SURFACELOST;
  if (locked_) return DDERR_SURFACEBUSY;
  if (!src) return DDERR_INVALIDPARAMS;
  if (src->lost_) return DDERR_SURFACELOST;
  if (src->locked_) return DDERR_SURFACEBUSY;
  const TRect s = srcRect ? *srcRect : src->Bounds();
  if (!FitsIn(s, src->width_, src->height_)) return DDERR_INVALIDRECT;
  // The far edges in 64 bits: a position near the ends of the int range must be refused,
  // not wrapped round.
  if (x < 0 || y < 0 || int64_t(x) + s.Width() > width_ || int64_t(y) + s.Height() > height_)
    return DDERR_INVALIDRECT;
  CopyRect(x, y, *src, s, (flags & BLTFAST_SRCCOLORKEY) && src->hasColorKey_);
  return DD_OK;
}

void Surface::CopyRect(int x, int y, const Surface& src, const TRect& s, bool keyed) {
  const int w = s.Width(), h = s.Height();
  const uint32_t key = src.colorKey_;
  const bool same = &src == this;
  // Within one surface the rows go in the order that reads each source row before it is
  // overwritten: bottom up when the copy moves down. A row that overlaps itself goes
  // through a temporary.
  const bool bottomUp = same && y > s.Top;
  std::vector<uint32_t> tmp;
  for (int i = 0; i < h; ++i) {
    const int row = bottomUp ? h - 1 - i : i;
    const uint32_t* from = src.Row(s.Top + row) + s.Left;
    if (same && y == s.Top) {
      tmp.assign(from, from + w);
      from = tmp.data();
    }
    uint32_t* to = Row(y + row) + x;
    if (!keyed) {
      std::memmove(to, from, size_t(w) * 4);
      continue;
    }
    // Colour-keyed copy: a select per word, which the compiler turns into vector code.
    for (int k = 0; k < w; ++k) to[k] = from[k] == key ? to[k] : from[k];
  }
}

HRESULT Surface::Lock(const TRect* rect, LockedRect& out) {
  out = LockedRect{};
  if (lost_) return DDERR_SURFACELOST;
  if (locked_) return DDERR_SURFACEBUSY;
  const TRect r = rect ? *rect : Bounds();
  if (!FitsIn(r, width_, height_)) return DDERR_INVALIDRECT;
  locked_ = true;
  out.Pitch = width_ * 4;
  out.Bits = reinterpret_cast<uint8_t*>(Row(r.Top) + r.Left);
  out.Width = r.Width();
  out.Height = r.Height();
  return DD_OK;
}

HRESULT Surface::Unlock() {
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  return DD_OK;
}

HRESULT Surface::Restore() {
  if (!lost_) return DD_OK;
  if (restoreFails_) return DDERR_SURFACELOST;
  lost_ = false;
  return DD_OK;
}

}  // namespace platform
