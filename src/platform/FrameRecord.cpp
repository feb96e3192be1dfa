#include "platform/FrameRecord.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace platform {

namespace {

std::vector<FrameRecord*>& Records() {
  static std::vector<FrameRecord*> records;
  return records;
}

bool Empty(const TRect& r) { return r.Left >= r.Right || r.Top >= r.Bottom; }

// Frames that must have started with the same calls before a checkpoint is taken, and
// before a longer one replaces it.
constexpr int kFramesToTake = 2;
constexpr int kFramesToReplace = 64;

}  // namespace

class FrameRecord::Opaque : public DrawOp {
 public:
  bool SameAs(const DrawOp&) const override { return false; }
  TRect Run(const LockedRect&) const override { return {}; }
};

FrameRecord::FrameRecord(Surface& target)
    : target_(target),
      // The checkpoint's memory is taken at once: the process is the same size whether the
      // frames have given a checkpoint yet or not.
      checkpoint_(size_t(std::max(target.Width(), 0)) * size_t(std::max(target.Height(), 0)), 0),
      dirty_(size_t(std::max(target.Height(), 0)), 0) {
  Records().push_back(this);
}

FrameRecord::~FrameRecord() {
  ReleaseWaiting(waiting_);
  waiting_ = 0;
  std::erase(Records(), this);
}

void FrameRecord::FlushAll() {
  for (FrameRecord* r : Records())
    if (r->waiting_ > 0) r->Flush();
}

void FrameRecord::Begin() {
  if (inFrame_) End();
  inFrame_ = true;
  frame_.clear();
  waiting_ = 0;
  matched_ = 0;
  diverged_ = false;
  interrupted_ = false;
  endsOpaque_ = false;
  firstCover_ = -1;
}

void FrameRecord::Draw(std::unique_ptr<DrawOp> op) {
  const size_t index = frame_.size();
  const Surface* src = op->Source();
  if (firstCover_ < 0 && src != &target_ && op->CoversAll(target_.Width(), target_.Height()))
    firstCover_ = int64_t(index);
  endsOpaque_ = false;
  // A call that copies from the target itself reads what the calls before it drew: it never
  // waits.
  if (!diverged_ && src != &target_ && index < last_.size() && op->SameAs(*last_[index])) {
    ++matched_;
    if (src) ++src->waitingReaders_;
    frame_.push_back(std::move(op));
    ++waiting_;
    return;
  }
  Flush(op.get());
  Run(*op);
  frame_.push_back(std::move(op));
}

void FrameRecord::Interrupt() {
  if (!inFrame_) {
    lastValid_ = false;
    return;
  }
  Flush();
  interrupted_ = true;
  if (!endsOpaque_) {
    frame_.push_back(std::make_unique<Opaque>());
    endsOpaque_ = true;
  }
}

void FrameRecord::Touched(const TRect& area) {
  const int top = std::max(area.Top, 0), bottom = std::min<int>(area.Bottom, int(dirty_.size()));
  const uint64_t blocks = Surface::BlockMask(area.Left, area.Right, target_.BlockShift());
  for (int y = top; y < bottom; ++y) dirty_[size_t(y)] |= blocks;
}

void FrameRecord::Run(const DrawOp& op) {
  if (const Surface* src = op.Source(); src && src != &target_) src->Settle();
  const TRect r = op.Run(target_.Whole());
  if (!Empty(r)) target_.Changed(r);
}

void FrameRecord::ReleaseWaiting(size_t count) {
  for (size_t i = 0; i < count && i < frame_.size(); ++i)
    if (const Surface* src = frame_[i]->Source()) --src->waitingReaders_;
}

void FrameRecord::Flush(const DrawOp* next) {
  diverged_ = true;
  const size_t held = waiting_;
  if (held == 0) return;
  // Nothing waits any more once this runs (running reads sources, which may ask again).
  waiting_ = 0;
  if (next && next->Source() != &target_ && next->CoversAll(target_.Width(), target_.Height())) {
    // The next call sets every pixel whatever the held ones draw.
    ReleaseWaiting(held);
    return;
  }
  int64_t lastCover = -1;
  for (size_t i = 0; i < held; ++i)
    if (frame_[i]->CoversAll(target_.Width(), target_.Height())) lastCover = int64_t(i);
  size_t start = 0;
  if (checkpointValid_ && checkpointLength_ <= held && int64_t(checkpointLength_) > lastCover) {
    RestoreCheckpoint();
    start = checkpointLength_;
  } else if (lastCover >= 0) {
    start = size_t(lastCover);
  }
  for (size_t i = start; i < held; ++i) Run(*frame_[i]);
  ReleaseWaiting(held);
  MaybeTakeCheckpoint(held);
}

void FrameRecord::RestoreCheckpoint() {
  const int w = target_.Width(), shift = target_.BlockShift();
  const size_t rows = dirty_.size();
  // Rows next to each other with the same blocks are one change of the target per run of
  // blocks.
  size_t y = 0;
  while (y < rows) {
    const uint64_t blocks = dirty_[y];
    if (blocks == 0) {
      ++y;
      continue;
    }
    size_t end = y + 1;
    while (end < rows && dirty_[end] == blocks) ++end;
    for (uint64_t rest = blocks; rest != 0;) {
      const int first = std::countr_zero(rest);
      const int run = std::countr_one(rest >> first);
      rest = first + run >= 64 ? 0 : rest & (~uint64_t(0) << (first + run));
      const int left = first << shift, right = std::min(w, (first + run) << shift);
      for (size_t r = y; r < end; ++r)
        std::memcpy(target_.RawRow(int(r)) + left,
                    checkpoint_.data() + r * size_t(w) + size_t(left), size_t(right - left) * 4);
      target_.Changed({left, int(y), right, int(end)});
    }
    y = end;
  }
  std::fill(dirty_.begin(), dirty_.end(), 0);
}

void FrameRecord::MaybeTakeCheckpoint(size_t prefix) {
  // Only a prefix that draws the same picture on any surface and that the frames before
  // kept as well: two of them for a first checkpoint, a second's worth to replace one.
  if (!inFrame_ || firstCover_ < 0 || size_t(firstCover_) >= prefix) return;
  if (steadyPrefix_ < prefix) return;
  if (checkpointValid_ && (prefix <= checkpointLength_ || steadyFrames_ < kFramesToReplace)) return;
  if (!checkpointValid_ && steadyFrames_ < kFramesToTake) return;
  target_.Allocate();
  std::copy(target_.pixels_.begin(), target_.pixels_.end(), checkpoint_.begin());
  checkpointLength_ = prefix;
  checkpointValid_ = true;
  std::fill(dirty_.begin(), dirty_.end(), 0);
  steadyPrefix_ = std::numeric_limits<size_t>::max();
  steadyFrames_ = 0;
}

void FrameRecord::End() {
  if (!inFrame_) return;
  const bool unchanged =
      !diverged_ && lastValid_ && waiting_ == frame_.size() && frame_.size() == last_.size();
  if (unchanged) {
    // The target holds this frame's picture already.
    ReleaseWaiting(waiting_);
    waiting_ = 0;
  } else {
    Flush();
  }
  if (checkpointValid_ && matched_ < checkpointLength_) checkpointValid_ = false;
  // The frames' steady start: the fewest leading calls repeated since the count began. It
  // begins again with a frame that repeats fewer, and after a while without a use.
  const size_t repeated = unchanged ? frame_.size() : matched_;
  if (repeated < steadyPrefix_) {
    steadyPrefix_ = repeated;
    steadyFrames_ = 1;
  } else {
    ++steadyFrames_;
  }
  if (steadyFrames_ > (checkpointValid_ ? kFramesToReplace : kFramesToTake)) {
    steadyPrefix_ = repeated;
    steadyFrames_ = 1;
  }
  lastValid_ = unchanged || (!interrupted_ && firstCover_ >= 0);
  last_.swap(frame_);
  frame_.clear();
  inFrame_ = false;
}

}  // namespace platform
