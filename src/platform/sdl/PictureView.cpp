#include "platform/sdl/PictureView.h"

#include <algorithm>

namespace platform {

PictureView PictureView::Fit(int windowW, int windowH, int pictureW, int pictureH) {
  PictureView v;
  v.pictureW_ = std::max(pictureW, 1);
  v.pictureH_ = std::max(pictureH, 1);
  windowW = std::max(windowW, 1);
  windowH = std::max(windowH, 1);
  // The larger scale at which the whole picture still fits: compare w/pw with h/ph.
  int w, h;
  if (int64_t(windowW) * v.pictureH_ <= int64_t(windowH) * v.pictureW_) {
    w = windowW;
    h = int((int64_t(windowW) * v.pictureH_ + v.pictureW_ / 2) / v.pictureW_);
  } else {
    h = windowH;
    w = int((int64_t(windowH) * v.pictureW_ + v.pictureH_ / 2) / v.pictureH_);
  }
  w = std::clamp(w, 1, windowW);
  h = std::clamp(h, 1, windowH);
  const int x = (windowW - w) / 2, y = (windowH - h) / 2;
  v.area_ = {x, y, x + w, y + h};
  return v;
}

TPoint PictureView::ToPicture(int x, int y) const {
  // A pointer on the black bars (or outside the window) counts as the nearest picture pixel.
  const int64_t px = (int64_t(x) - area_.Left) * pictureW_ / area_.Width();
  const int64_t py = (int64_t(y) - area_.Top) * pictureH_ / area_.Height();
  return {int(std::clamp<int64_t>(px, 0, pictureW_ - 1)),
          int(std::clamp<int64_t>(py, 0, pictureH_ - 1))};
}

TPoint PictureView::ToWindow(TPoint p) const {
  return {area_.Left + int(int64_t(p.X) * area_.Width() / pictureW_),
          area_.Top + int(int64_t(p.Y) * area_.Height() / pictureH_)};
}

TPoint PictureView::MotionToPicture(int dx, int dy, TPoint& carry) const {
  const int64_t x = int64_t(dx) * pictureW_ + carry.X, y = int64_t(dy) * pictureH_ + carry.Y;
  carry = {int(x % area_.Width()), int(y % area_.Height())};
  return {int(x / area_.Width()), int(y / area_.Height())};
}

}  // namespace platform
