// The record of the frames composed on one surface (Surface::BeginFrame ... EndFrame): the
// list of its drawing calls (DrawOp), with their sources' versions. Internal to Surface.
//
// A frame's calls are held back while they repeat the last frame's calls one for one. What
// happens to them then:
// - The frame ends while they still repeat the whole last frame, and that frame started by
//   covering the whole surface: the surface already holds the frame's picture. Nothing runs
//   and no row changes, so the presenter hands nothing to the window.
// - A call differs, or something reads or writes the surface otherwise: the held calls run,
//   then every further call of the frame runs at once. Of the held calls, those before the
//   last one that covers the whole surface opaquely are left out (its pixels do not depend
//   on theirs). A checkpoint may stand in for the first calls instead: a copy of the
//   surface as it was after the same first calls in an earlier frame, which is valid while
//   every frame since has started with those calls. Only the parts of the surface written
//   since are copied back from it.
//
// A checkpoint is taken where the frames part from each other, once the same first calls
// have started three frames in a row and covered the whole surface; it costs one copy of
// the surface and is kept until the frames start otherwise. A longer run of first calls
// replaces it only after a second of frames has started with it, so that a unit standing
// still for a few frames does not make the checkpoint come and go.
//
// Held calls keep their sources: a source that is about to change or go away makes every
// record run what it holds first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/DrawOp.h"
#include "platform/Surface.h"

namespace platform {

class FrameRecord {
 public:
  explicit FrameRecord(Surface& target);
  ~FrameRecord();
  FrameRecord(const FrameRecord&) = delete;
  FrameRecord& operator=(const FrameRecord&) = delete;

  void Begin();
  void End();
  bool InFrame() const { return inFrame_; }
  // A drawing call on the target (already checked): held back or run.
  void Draw(std::unique_ptr<DrawOp> op);
  // A write to the target that is no drawing call is about to happen: in a frame, what is
  // held runs and the frame can no longer repeat the last one; between frames, the next
  // frame cannot rely on the target holding the last frame's picture.
  void Interrupt();
  // Target pixels in area changed (by any means).
  void Touched(const TRect& area);
  bool HasWaiting() const { return waiting_ > 0; }
  // Runs the held calls; next, when given, is the call that comes after them: when it covers
  // the whole target they need not run at all.
  void Flush(const DrawOp* next = nullptr);
  // Runs the held calls of every record (a source they read is about to change).
  static void FlushAll();

 private:
  // An operation that never equals another: a write the record does not describe.
  class Opaque;

  void Run(const DrawOp& op);
  void ReleaseWaiting(size_t count);
  void RestoreCheckpoint();
  void MaybeTakeCheckpoint(size_t prefix);

  Surface& target_;
  std::vector<std::unique_ptr<DrawOp>> last_, frame_;
  size_t waiting_ = 0;  // frame_[0 .. waiting_) have not run
  size_t matched_ = 0;  // leading calls of frame_ equal to last_'s
  // The fewest leading calls the frames since steadyFrames_ ago have repeated, and how many
  // frames that is (counted from the last checkpoint taken or lost).
  size_t steadyPrefix_ = SIZE_MAX;
  int steadyFrames_ = 0;
  bool inFrame_ = false;
  bool diverged_ = false;     // the frame's calls run at once from now on
  bool interrupted_ = false;  // the frame had a write the record does not describe
  bool endsOpaque_ = false;   // the frame's last entry is such a write
  bool lastValid_ = false;    // the target holds exactly what last_ draws on any surface
  int64_t firstCover_ = -1;   // first call of frame_ that covers the whole target

  // The checkpoint: the target's pixels after the first checkpointLength_ calls.
  std::vector<uint32_t> checkpoint_;
  size_t checkpointLength_ = 0;
  bool checkpointValid_ = false;
  // Per row, the blocks of columns (Surface::ChangedBlocks) written since the checkpoint was
  // taken or restored.
  std::vector<uint64_t> dirty_;
};

}  // namespace platform
