// Software surfaces: 32 bits a pixel (0x00RRGGBB), a source colour key, rectangle copies
// with the refusal rules of a hardware blitter, locking, and a lost state with Restore.
//
// Versions. Each surface has a version that changes whenever its pixels change, and
// whenever anything changes that decides what a copy from it draws (its colour key, its
// lost or locked state). Versions come from one counter for all surfaces, so an equal
// version means the same surface with the same pixels. Each row also keeps the version at
// which its pixels last changed: a holder of a copy of the picture (the window's presenter)
// looks only at the rows that changed since it last looked (CurrentVersion then).
//
// Frames. The surface a program composes its frames on may record them: between BeginFrame
// and EndFrame its drawing calls are kept as a list (platform/FrameRecord.h), and pixel work
// whose result is already on the surface is skipped. What the surface holds after EndFrame
// is exactly what running every call would have left; reading the surface's pixels in the
// middle of a frame first runs what is waiting.
//
// One thread at a time may use a surface and the surfaces it copies from.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Types.h"

namespace platform {

class DrawOp;
class FrameRecord;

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

// The newest version handed out to any surface.
uint64_t CurrentVersion();

// Whether surfaces that compose frames skip the work whose result is already on them, and
// presenters the rows that did not change (on unless switched off; the tests compare the
// pictures of both ways).
bool FrameSkipping();
void SetFrameSkipping(bool on);

class Surface {
 public:
  Surface(int width, int height);
  virtual ~Surface();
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
  // Runs a drawing operation on this surface (at once, or as part of the recorded frame).
  // Refused with DDERR_SURFACELOST or DDERR_SURFACEBUSY, and nothing drawn, when this
  // surface or the operation's source is lost or locked.
  HRESULT Draw(std::unique_ptr<DrawOp> op);

  // Locks a rectangle (whole surface when null) for direct pixel access.
  HRESULT Lock(const TRect* rect, LockedRect& out);
  HRESULT Unlock();
  bool IsLocked() const { return locked_; }

  void SetColorKey(uint32_t pixel);
  void ClearColorKey();
  bool HasColorKey() const { return hasColorKey_; }
  uint32_t ColorKey() const { return colorKey_; }

  // A lost surface refuses every operation with DDERR_SURFACELOST until Restore succeeds.
  // Memory surfaces are always restored (DD_OK); Restore is virtual for surfaces whose
  // memory can be gone for good, which fail it with DDERR_SURFACELOST and stay lost.
  bool IsLost() const { return lost_; }
  void MarkLost();
  virtual HRESULT Restore();

  // Direct access for code that owns the surface outright (loaders, tests, the presenter).
  // A row taken for writing counts as changed.
  uint32_t* Row(int y);
  const uint32_t* Row(int y) const;
  uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
  void SetPixel(int x, int y, uint32_t p) { Row(y)[x] = p; }
  const std::vector<uint32_t>& Pixels() const;

  // See Versions above. Id is the version the surface was made with, unique to it.
  uint64_t Id() const { return id_; }
  uint64_t Version() const { return version_; }
  uint64_t RowVersion(int y) const;
  // Where in a row it changed, in blocks of columns: bit b of ChangedBlocks(y) stands for
  // columns [b << BlockShift(), (b + 1) << BlockShift()) of row y and is set when one of them
  // changed at a version after BlocksSince(). Gathered anew from every BeginFrame on; a
  // surface has at most 64 blocks a row (16 columns each up to 1024 columns).
  int BlockShift() const { return blockShift_; }
  uint64_t ChangedBlocks(int y) const;
  uint64_t BlocksSince() const { return blocksSince_; }
  // The blocks of row columns [left, right) for a surface of this block shift.
  static uint64_t BlockMask(int left, int right, int shift);

  // See Frames above. BeginFrame starts recording this surface's frames (when FrameSkipping
  // is on); EndFrame brings the pixels to the frame's picture.
  void BeginFrame();
  void EndFrame();

 private:
  friend class FrameRecord;

  // The pixels take memory when first used: a surface that is never drawn on or read (the
  // primary surface, which the window stands for) costs none.
  void Allocate() const {
    if (pixels_.empty() && width_ > 0 && height_ > 0)
      pixels_.assign(size_t(width_) * size_t(height_), 0u);
  }
  uint32_t* RawRow(int y) { return pixels_.data() + size_t(y) * size_t(width_); }
  LockedRect Whole();
  // Runs what a recorded frame still has waiting, before the pixels are read.
  void Settle() const;
  // Before the pixels change: operations waiting to copy from this surface run first.
  void BeforeChange() const;
  // After the pixels in area changed (area inside the surface).
  void Changed(const TRect& area);
  // A state change that decides what copies from this surface draw.
  void StateChanged();
  // Before a write that is no drawing call (a lock, a row taken for writing).
  void BeforeDirectWrite();
  // Runs an operation now, with the bookkeeping.
  void RunNow(const DrawOp& op);

  int width_, height_;
  mutable std::vector<uint32_t> pixels_;
  uint32_t colorKey_ = 0;
  bool hasColorKey_ = false;
  bool locked_ = false;
  bool lost_ = false;
  TRect lockedRect_;
  uint64_t id_, version_;
  std::vector<uint64_t> rowVersions_;
  int blockShift_;
  std::vector<uint64_t> changedBlocks_;
  uint64_t blocksSince_ = 0;
  // Recorded operations waiting to copy from this surface.
  mutable int waitingReaders_ = 0;
  std::unique_ptr<FrameRecord> record_;
};

using SurfacePtr = std::shared_ptr<Surface>;

}  // namespace platform
