// Software surfaces: 32 bits a pixel (0x00RRGGBB), a source colour key, rectangle copies
// with the refusal rules of a hardware blitter, locking, and a lost state with Restore.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Types.h"

namespace platform {

// Blt flags.
constexpr uint32_t BLT_WAIT = 0x01000000;
constexpr uint32_t BLT_COLORFILL = 0x00000400;
constexpr uint32_t BLT_KEYSRC = 0x00008000;
// BltFast flags.
constexpr uint32_t BLTFAST_NOCOLORKEY = 0x00;
constexpr uint32_t BLTFAST_SRCCOLORKEY = 0x01;
constexpr uint32_t BLTFAST_WAIT = 0x10;
constexpr uint32_t BLTFAST_DONOTWAIT = 0x20;

struct LockedRect {
  uint8_t* Bits = nullptr;  // first byte of the locked rectangle
  int32_t Pitch = 0;        // bytes from one row to the next
  int32_t Width = 0, Height = 0;
  uint32_t* Row(int y) const { return reinterpret_cast<uint32_t*>(Bits + intptr_t(y) * Pitch); }
};

class Surface {
 public:
  Surface(int width, int height);
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  TRect Bounds() const { return {0, 0, width_, height_}; }

  // Copies SrcRect (whole source when null) of Src to DestRect (whole surface when null),
  // scaled when the sizes differ. BLT_COLORFILL fills DestRect with FillPixel instead.
  // A rectangle that is empty or does not lie inside its surface is refused with
  // DDERR_INVALIDRECT and nothing is drawn.
  HRESULT Blt(const TRect* destRect, const Surface* src, const TRect* srcRect, uint32_t flags,
              uint32_t fillPixel = 0);
  // Unscaled copy of SrcRect (whole source when null) to (X, Y), without clipping: a
  // rectangle that is empty or does not fit on either surface is refused.
  HRESULT BltFast(int x, int y, const Surface* src, const TRect* srcRect, uint32_t flags);

  // Locks a rectangle (whole surface when null) for direct pixel access.
  HRESULT Lock(const TRect* rect, LockedRect& out);
  HRESULT Unlock();
  bool IsLocked() const { return locked_; }

  void SetColorKey(uint32_t pixel) {
    colorKey_ = pixel;
    hasColorKey_ = true;
  }
  void ClearColorKey() { hasColorKey_ = false; }
  bool HasColorKey() const { return hasColorKey_; }
  uint32_t ColorKey() const { return colorKey_; }

  // A lost surface refuses every operation with DDERR_SURFACELOST until Restore succeeds.
  bool IsLost() const { return lost_; }
  void MarkLost() { lost_ = true; }
  HRESULT Restore();
  // Tests use this to make Restore fail.
  void SetRestoreFails(bool fails) { restoreFails_ = fails; }

  // Direct access for code that owns the surface outright (loaders, tests, the presenter).
  uint32_t* Row(int y) { return pixels_.data() + size_t(y) * size_t(width_); }
  const uint32_t* Row(int y) const { return pixels_.data() + size_t(y) * size_t(width_); }
  uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
  void SetPixel(int x, int y, uint32_t p) { Row(y)[x] = p; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

 private:
  // Copies rectangle s of src (already checked) to (x, y), colour-keyed or not; src may be
  // this surface, with the rectangles overlapping.
  void CopyRect(int x, int y, const Surface& src, const TRect& s, bool keyed);

  int width_, height_;
  std::vector<uint32_t> pixels_;
  uint32_t colorKey_ = 0;
  bool hasColorKey_ = false;
  bool locked_ = false;
  bool lost_ = false;
  bool restoreFails_ = false;
};

using SurfacePtr = std::shared_ptr<Surface>;

}  // namespace platform
