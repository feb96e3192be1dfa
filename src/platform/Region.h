// Regions: sets of pixels built from rectangles and polygons, moved, subtracted from one
// another and asked whether they hold a point or meet a rectangle. The map keeps its land
// and water as regions and asks them inside the unit placement loops, so the questions
// must be cheap.
//
// Pixel rule, the same for every region:
// - a rectangle region (left, top, right, bottom) holds the pixels left <= x < right and
//   top <= y < bottom: its left and top edges but not its right and bottom ones;
// - a polygon region holds pixel (x, y) when the pixel's centre (x + 0.5, y + 0.5) lies
//   inside the polygon by the even-odd (alternate) rule: a ray from the centre crosses the
//   outline an odd number of times. A centre exactly on an edge belongs to the region
//   when the outline is entered there going right along the row (the left end of a run),
//   not when it is left (the right end). Vertices have whole coordinates and centres half
//   ones, so a centre never meets a vertex and this settles every case;
// - ContainsPoint(x, y) asks about pixel (x, y); MeetsRect(r) is true when any pixel of
//   r (right and bottom exclusive) is in the region, and false for an empty r.
//
// A region is stored as runs per row: for each row between its top and bottom, the sorted,
// disjoint, non-touching runs [left, right) of pixels it holds. A point test is a row
// lookup and a short scan; a rectangle test scans the runs of the rectangle's rows only.
// Coordinates are 32-bit; polygons are built in 64-bit arithmetic, so any outline of
// 32-bit points is exact.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Types.h"

namespace platform {

class Region {
 public:
  // The empty region.
  Region() = default;

  // The rectangle (left, top)-(right, bottom); empty when right <= left or bottom <= top.
  static Region FromRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  static Region FromRect(const TRect& r) { return FromRect(r.Left, r.Top, r.Right, r.Bottom); }
  // The polygon through the points in order, closed back to the first, filled by the
  // even-odd rule. Fewer than three points give the empty region.
  static Region FromPolygon(std::span<const TPoint> points);
  // The pixels of a that are not in b.
  static Region Difference(const Region& a, const Region& b);

  // Moves the region by (dx, dy).
  void Offset(int32_t dx, int32_t dy);

  bool ContainsPoint(int32_t x, int32_t y) const;
  bool MeetsRect(const TRect& r) const;

  bool Empty() const { return spans_.empty(); }
  // The smallest rectangle holding every pixel of the region ((0, 0, 0, 0) when empty).
  TRect Bounds() const { return bounds_; }
  // Number of pixels in the region.
  int64_t Area() const;

 private:
  struct Span {
    int32_t Left, Right;  // [Left, Right)
  };
  // Builds the stored form from one list of runs per row, starting at row top.
  static Region FromRows(int32_t top, const std::vector<std::vector<Span>>& rows);

  int32_t top_ = 0;                 // first stored row
  std::vector<uint32_t> rowStart_;  // runs of row top_ + i: spans_[rowStart_[i], rowStart_[i + 1])
  std::vector<Span> spans_;
  TRect bounds_{};
};

}  // namespace platform
