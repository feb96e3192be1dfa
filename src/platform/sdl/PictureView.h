// Where the picture sits in the window and how pointer positions map back to it. The window
// may be larger than the picture (full screen, or for a moment while the window manager
// resizes it): the picture is scaled to fit, aspect kept, and centred; the rest is black.
// Drawing and the pointer use the same placement. SDL-free, so that the rules can be tested
// without a display.
#pragma once

#include <cstdint>

#include "platform/Types.h"

namespace platform {

class PictureView {
 public:
  // The placement of a pictureW x pictureH picture in a windowW x windowH window.
  static PictureView Fit(int windowW, int windowH, int pictureW = 800, int pictureH = 600);

  // The picture's rectangle in window pixels.
  const TRect& Area() const { return area_; }
  // The picture pixel under a window position; on the bars around the picture (or outside
  // the window), the nearest picture pixel.
  TPoint ToPicture(int x, int y) const;
  // The window position of a picture pixel (its top-left corner).
  TPoint ToWindow(TPoint p) const;
  // Pointer motion in window pixels as motion in picture pixels. The part that does not
  // make a whole picture pixel is kept in carry and added to the next motion, so slow
  // motion in a scaled window is not lost.
  TPoint MotionToPicture(int dx, int dy, TPoint& carry) const;

 private:
  TRect area_;
  int pictureW_ = 0, pictureH_ = 0;
};

}  // namespace platform
