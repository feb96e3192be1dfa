// What a window shows, kept as a copy of the program's picture so that a frame is handed on
// only where it differs from what is already shown. Both the SDL presenters and the
// headless window keep their copy through this class.
//
// Only the rows that changed on the picture since the last update (by the surface's row
// versions, platform/Surface.h) are compared, and of those only the blocks of columns that
// changed; every row when the picture is another surface than last time, when its size
// changed, or when frame skipping is off. Blocks that differ are copied. When the holder
// asks for all of it (its copy is new, or the window lost what it showed), every row is
// copied. The changed places come back as rectangles, each a request to the window system:
// rows next to each other form a band, and in a band the columns that changed, with gaps of
// up to kJoinedGapBlocks blocks sent along. Beyond kMaxBands rectangles, each band becomes
// one and the bands closest to each other are joined until there are few enough.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Surface.h"
#include "platform/Types.h"

namespace platform {

class ShownPicture {
 public:
  static constexpr size_t kMaxBands = 16;
  static constexpr int kJoinedGapBlocks = 2;

  // Brings shown (rows of pitch words, at least the picture's size) up to date with the
  // picture and returns the rectangles, in picture pixels, that changed (all of it when all
  // is set). Nothing for an unchanged picture.
  std::vector<TRect> Update(const Surface& picture, uint32_t* shown, size_t pitch, bool all);
  // The next update compares every row (the copy no longer holds what was shown).
  void Forget() { surfaceId_ = 0; }

 private:
  uint64_t surfaceId_ = 0;
  uint64_t seen_ = 0;
  int width_ = 0, height_ = 0;
};

// Joins the rectangles closest to each other (by rows) until at most max are left; the
// rectangles are bands in row order that do not overlap.
void JoinBands(std::vector<TRect>& bands, size_t max);

}  // namespace platform
