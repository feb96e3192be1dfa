/*
 * Keeps a program picture in memory as 32-bit pixels and carries out fills, copies, scaled copies
 * and locks on it. Each surface, each row and each frame's changed column blocks carry version
 * stamps from one global counter, so a viewer such as ShownPicture can tell what changed since it
 * last looked. Blt and BltFast check their rectangles and wrap the work in a FillOp or CopyOp.
 * While a frame is recorded (frame skipping on, after BeginFrame) the operation goes to the
 * FrameRecord; otherwise RunNow executes it at once. Reads first settle the surface's own waiting
 * operations, and writes first flush recorded operations that still read from it.
 */
#include "platform/Surface.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/DrawOp.h"
#include "platform/FrameRecord.h"
#include "platform/KeyedCopy.h"

namespace platform {

namespace {

// One counter for surface ids and every version, so a larger number is always a later event and a
// viewer needs to remember only one number for all surfaces.
std::atomic<uint64_t> gVersion{0};
std::atomic<bool> gFrameSkipping{true};

// Starts at 1, so 0 is never an id or a version; ShownPicture's Forget sets its id to 0 to match
// no surface.
uint64_t NewVersion() { return gVersion.fetch_add(1, std::memory_order_relaxed) + 1; }

// Also refuses empty and inverted rectangles: {5, 0, 5, 10} has no width and fails.
bool FitsIn(const TRect& r, int w, int h) {
  return r.Left >= 0 && r.Top >= 0 && r.Right <= w && r.Bottom <= h && r.Left < r.Right &&
         r.Top < r.Bottom;
}

// ---- The pixel work of the rectangle calls ----------------------------------------------

void FillBlock(const LockedRect& to, const TRect& d, uint32_t pixel) {
  // Needs full-width rows and no padding past them; then rows Top to Bottom-1 lie back to back in
  // memory.
  if (d.Left == 0 && d.Right == to.Width && to.Pitch == to.Width * 4) {
    // Whole rows are one run of memory; black (every frame's clear) is a plain memset.
    uint32_t* first = to.Row(d.Top);
    const size_t count = size_t(d.Height()) * size_t(to.Width);
    if (pixel == 0)
      std::memset(first, 0, count * 4);
    else
      std::fill_n(first, count, pixel);
    return;
  }
  for (int y = d.Top; y < d.Bottom; ++y) {
    uint32_t* row = to.Row(y);
    std::fill(row + d.Left, row + d.Right, pixel);
  }
}

// Copies rectangle s of src (already checked) to (x, y) of to, colour-keyed or not. src may
// be the surface behind to (same), with the rectangles overlapping.
void CopyBlock(const LockedRect& to, int x, int y, const Surface& src, const TRect& s, bool keyed,
               uint32_t key, bool same) {
  const int w = s.Width(), h = s.Height();
  // Within one surface the rows go in the order that reads each source row before it is
  // overwritten: bottom up when the copy moves down. A row that overlaps itself goes
  // through a temporary.
  const bool bottomUp = same && y > s.Top;
  // Holds a row that is copied onto its own row, so the whole source row is read before any of it
  // is written.
  std::vector<uint32_t> tmp;
  const uint32_t* first = src.Row(s.Top) + s.Left;
  // Source rows are exactly width pixels apart: the surface keeps no padding.
  const size_t pitch = size_t(src.Width());
  for (int i = 0; i < h; ++i) {
    // Example: moving a 3-row block down by one within a surface writes row 2 first, then 1, then
    // 0, so each write lands on a source row already read.
    const int row = bottomUp ? h - 1 - i : i;
    const uint32_t* from = first + size_t(row) * pitch;
    if (same && y == s.Top) {
      tmp.assign(from, from + w);
      from = tmp.data();
    }
    uint32_t* dest = to.Row(y + row) + x;
    if (keyed)
      KeyedCopyRow(dest, from, size_t(w), key);
    else
      std::memmove(dest, from, size_t(w) * 4);
  }
}

// Scaled copy, nearest neighbour; within one surface from a copy of the source.
void ScaleBlock(const LockedRect& to, const TRect& d, const Surface& src, const TRect& s,
                bool keyed, uint32_t key, bool same) {
  std::vector<uint32_t> copy;
  // Within one surface the whole picture is copied first, so every destination pixel takes its
  // value from the picture as it was before the scale.
  if (same) copy = src.Pixels();
  const int dw = d.Width(), dh = d.Height(), sw = s.Width(), sh = s.Height();
  for (int y = 0; y < dh; ++y) {
    // The product is taken in 64 bits; doubling 10 source rows into 20 maps y=5 to source row 2
    // and y=6 to row 3.
    const int sy = s.Top + int(int64_t(y) * sh / dh);
    const uint32_t* srow = same ? copy.data() + size_t(sy) * size_t(src.Width()) : src.Row(sy);
    uint32_t* drow = to.Row(d.Top + y) + d.Left;
    for (int x = 0; x < dw; ++x) {
      const uint32_t p = srow[s.Left + int(int64_t(x) * sw / dw)];
      // A keyed copy leaves the target pixel as it was wherever the source pixel equals the key.
      if (!keyed || p != key) drow[x] = p;
    }
  }
}

// ---- The rectangle calls as drawing operations -------------------------------------------

class FillOp : public DrawOp {
 public:
  FillOp(const TRect& d, uint32_t pixel) : d_(d), pixel_(pixel) {}
  // Two fills are alike when their rectangles and colours match.
  bool SameAs(const DrawOp& other) const override {
    const auto* o = dynamic_cast<const FillOp*>(&other);
    return o && o->d_ == d_ && o->pixel_ == pixel_;
  }
  TRect Run(const LockedRect& target) const override {
    FillBlock(target, d_, pixel_);
    return d_;
  }
  bool CoversAll(int width, int height) const override { return d_ == TRect{0, 0, width, height}; }

 private:
  TRect d_;
  uint32_t pixel_;
};

class CopyOp : public DrawOp {
 public:
  // Copies s of src to d (scaled when the sizes differ); same: src is the target itself.
  CopyOp(const TRect& d, const Surface* src, const TRect& s, bool keyed, bool same)
      : d_(d),
        s_(s),
        src_(src),
        srcVersion_(src->Version()),
        key_(keyed ? src->ColorKey() : 0),
        keyed_(keyed),
        same_(same) {}
  // srcVersion_ and key_ are taken when the operation is made, so two copies of the same
  // rectangles differ once the source changed between them.
  bool SameAs(const DrawOp& other) const override {
    const auto* o = dynamic_cast<const CopyOp*>(&other);
    // The source's address is compared, never followed: it may be gone.
    return o && o->src_ == src_ && o->srcVersion_ == srcVersion_ && o->d_ == d_ && o->s_ == s_ &&
           o->keyed_ == keyed_ && o->key_ == key_ && o->same_ == same_;
  }
  TRect Run(const LockedRect& target) const override {
    if (d_.Width() == s_.Width() && d_.Height() == s_.Height())
      CopyBlock(target, d_.Left, d_.Top, *src_, s_, keyed_, key_, same_);
    else
      ScaleBlock(target, d_, *src_, s_, keyed_, key_, same_);
    return d_;
  }
  // Lets Draw and RunNow check and settle the surface being read.
  const Surface* Source() const override { return src_; }
  bool CoversAll(int width, int height) const override {
    // A keyed copy keeps target pixels wherever the key shows, and a copy within the target reads
    // the target, so only a plain copy from another surface onto the whole target replaces every
    // pixel.
    return !keyed_ && !same_ && d_ == TRect{0, 0, width, height};
  }

 private:
  TRect d_, s_;
  const Surface* src_;
  uint64_t srcVersion_;
  uint32_t key_;
  bool keyed_, same_;
};

}  // namespace

uint64_t CurrentVersion() { return gVersion.load(std::memory_order_relaxed); }
bool FrameSkipping() { return gFrameSkipping.load(std::memory_order_relaxed); }
void SetFrameSkipping(bool on) { gFrameSkipping.store(on, std::memory_order_relaxed); }

// Negative sizes become 0 and every row starts at version id_. The block shift starts at 16-pixel
// blocks and doubles the block width until 64 blocks cover a row, so a row's blocks fit one 64-bit
// mask: width 640 keeps 4 (16 pixels), width 2000 gets 5 (32 pixels, 63 blocks).
Surface::Surface(int width, int height)
    : width_(width < 0 ? 0 : width),
      height_(height < 0 ? 0 : height),
      id_(NewVersion()),
      version_(id_),
      rowVersions_(size_t(height_), id_),
      blockShift_(4),
      changedBlocks_(size_t(height_), 0) {
  while ((64 << blockShift_) < width_) ++blockShift_;
}

// Sets bits first to last, the blocks touched by columns left to right-1; an empty span gives 0.
// Example: shift 4, columns 20 to 49 touch blocks 1 to 3, mask 0b1110.
uint64_t Surface::BlockMask(int left, int right, int shift) {
  if (left >= right) return 0;
  const int first = left >> shift, last = (right - 1) >> shift;
  return (~uint64_t(0) >> (63 - last)) & (~uint64_t(0) << first);
}

Surface::~Surface() {
  // Recorded calls still waiting to copy from this surface run while it is here.
  BeforeChange();
  record_.reset();
}

// Allocate runs first; rows are width*4 bytes apart over the whole surface.
LockedRect Surface::Whole() {
  Allocate();
  return {reinterpret_cast<uint8_t*>(pixels_.data()), width_ * 4, width_, height_};
}

// Runs this surface's own recorded operations, if any wait, before its pixels or versions are
// read.
void Surface::Settle() const {
  if (record_ && record_->HasWaiting()) record_->Flush();
}

// While waitingReaders_ is above zero, recorded operations may still read this surface; every
// record is flushed so they copy the pixels from before this change.
void Surface::BeforeChange() const {
  if (waitingReaders_ > 0) FrameRecord::FlushAll();
}

// Stamps the area's rows with a new version and ORs its columns into changedBlocks_; area must lie
// within the surface.
void Surface::Changed(const TRect& area) {
  version_ = NewVersion();
  std::fill(rowVersions_.begin() + area.Top, rowVersions_.begin() + area.Bottom, version_);
  const uint64_t blocks = BlockMask(area.Left, area.Right, blockShift_);
  for (int y = area.Top; y < area.Bottom; ++y) changedBlocks_[size_t(y)] |= blocks;
  if (record_) record_->Touched(area);
}

// For state that is not pixels (colour key, lost): waiting readers run first, and the surface
// version rises while row versions stay.
void Surface::StateChanged() {
  BeforeChange();
  version_ = NewVersion();
}

// Before pixels are written outside a recorded operation: own waiting operations land first,
// readers of the old pixels run, and the record is interrupted.
void Surface::BeforeDirectWrite() {
  Settle();
  BeforeChange();
  if (record_) record_->Interrupt();
}

// The source is settled first so its waiting operations land before it is read; an empty result
// rectangle marks nothing changed.
void Surface::RunNow(const DrawOp& op) {
  if (const Surface* src = op.Source()) src->Settle();
  if (record_) record_->Interrupt();
  BeforeChange();
  const TRect r = op.Run(Whole());
  if (r.Left < r.Right && r.Top < r.Bottom) Changed(r);
}

// Inside a recorded frame the operation is kept for later; otherwise it runs now.
HRESULT Surface::Draw(std::unique_ptr<DrawOp> op) {
  if (!op) return DDERR_INVALIDPARAMS;
  if (lost_) return DDERR_SURFACELOST;
  if (locked_) return DDERR_SURFACEBUSY;
  if (const Surface* src = op->Source()) {
    if (src->lost_) return DDERR_SURFACELOST;
    if (src->locked_ && src != this) return DDERR_SURFACEBUSY;
  }
  if (record_ && record_->InFrame())
    record_->Draw(std::move(op));
  else
    RunNow(*op);
  return DD_OK;
}

HRESULT Surface::Blt(const TRect* destRect, const Surface* src, const TRect* srcRect,
                     uint32_t flags, uint32_t fillPixel) {
  if (lost_) return DDERR_SURFACELOST;
  if (locked_) return DDERR_SURFACEBUSY;
  // A null destination means the whole surface.
  const TRect d = destRect ? *destRect : Bounds();
  if (!FitsIn(d, width_, height_)) return DDERR_INVALIDRECT;

  // A colour fill never reads src, so src may be null here.
  if (flags & BLT_COLORFILL) {
    FillOp op(d, fillPixel);
    if (record_ && record_->InFrame())
      record_->Draw(std::make_unique<FillOp>(op));
    else
      RunNow(op);
    return DD_OK;
  }
  if (!src) return DDERR_INVALIDPARAMS;
  if (src->lost_) return DDERR_SURFACELOST;
  if (src->locked_ && src != this) return DDERR_SURFACEBUSY;
  const TRect s = srcRect ? *srcRect : src->Bounds();
  if (!FitsIn(s, src->width_, src->height_)) return DDERR_INVALIDRECT;
  // The key applies only when asked for and the source has one; src == this marks a copy within
  // one surface, whose rectangles may overlap.
  CopyOp op(d, src, s, (flags & BLT_KEYSRC) && src->hasColorKey_, src == this);
  if (record_ && record_->InFrame())
    record_->Draw(std::make_unique<CopyOp>(op));
  else
    RunNow(op);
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
  // BltFast never scales: the destination has the source rectangle's size.
  const TRect d{x, y, x + s.Width(), y + s.Height()};
  CopyOp op(d, src, s, (flags & BLTFAST_SRCCOLORKEY) && src->hasColorKey_, src == this);
  if (record_ && record_->InFrame())
    record_->Draw(std::make_unique<CopyOp>(op));
  else
    RunNow(op);
  return DD_OK;
}

HRESULT Surface::Lock(const TRect* rect, LockedRect& out) {
  out = LockedRect{};
  if (lost_) return DDERR_SURFACELOST;
  if (locked_) return DDERR_SURFACEBUSY;
  const TRect r = rect ? *rect : Bounds();
  if (!FitsIn(r, width_, height_)) return DDERR_INVALIDRECT;
  BeforeDirectWrite();
  Allocate();
  locked_ = true;
  lockedRect_ = r;
  // Stamped now as well as at Unlock; out points at the rectangle's first pixel, with the full row
  // as pitch.
  Changed(r);
  out.Pitch = width_ * 4;
  out.Bits = reinterpret_cast<uint8_t*>(RawRow(r.Top) + r.Left);
  out.Width = r.Width();
  out.Height = r.Height();
  return DD_OK;
}

HRESULT Surface::Unlock() {
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  // The pixels were open to writes until now.
  Changed(lockedRect_);
  return DD_OK;
}

void Surface::SetColorKey(uint32_t pixel) {
  // StateChanged comes before the change, so waiting operations that read this surface run while
  // the old state holds.
  StateChanged();
  colorKey_ = pixel;
  hasColorKey_ = true;
}

void Surface::ClearColorKey() {
  StateChanged();
  hasColorKey_ = false;
}

void Surface::MarkLost() {
  StateChanged();
  lost_ = true;
}

HRESULT Surface::Restore() {
  // Restoring a surface that is not lost changes nothing, not even its version.
  if (!lost_) return DD_OK;
  StateChanged();
  lost_ = false;
  return DD_OK;
}

// The row is stamped changed before it is handed out, as the caller may write any of its pixels
// through the pointer.
uint32_t* Surface::Row(int y) {
  const TRect row{0, y, width_, y + 1};
  BeforeDirectWrite();
  Allocate();
  Changed(row);
  return RawRow(y);
}

// Only settles waiting operations; no version changes.
const uint32_t* Surface::Row(int y) const {
  Settle();
  Allocate();
  return pixels_.data() + size_t(y) * size_t(width_);
}

const std::vector<uint32_t>& Surface::Pixels() const {
  Settle();
  Allocate();
  return pixels_;
}

uint64_t Surface::RowVersion(int y) const {
  Settle();
  return rowVersions_[size_t(y)];
}

uint64_t Surface::ChangedBlocks(int y) const {
  Settle();
  return changedBlocks_[size_t(y)];
}

// blocksSince_ marks where this frame's block masks start: ShownPicture trusts ChangedBlocks only
// when it last looked at or after this version. Without frame skipping the record is dropped and
// every call runs at once.
void Surface::BeginFrame() {
  blocksSince_ = CurrentVersion();
  std::fill(changedBlocks_.begin(), changedBlocks_.end(), 0);
  if (!FrameSkipping()) {
    record_.reset();
    return;
  }
  if (!record_) record_ = std::make_unique<FrameRecord>(*this);
  record_->Begin();
}

void Surface::EndFrame() {
  if (record_) record_->End();
}

}  // namespace platform
