/*
 * Builds and queries regions stored as runs per row. The polygon builder and Difference produce
 * one list of runs per row and pass it to FromRows, which drops empty rows at both ends and packs
 * the runs into one array indexed by rowStart_, with bounds. The queries test bounds_ first, which
 * also keeps their row index inside rowStart_.
 */
#include "platform/Region.h"

#include <algorithm>
#include <limits>

namespace platform {

namespace {

using Wide = __int128;

// Smallest integer >= num / den, for den > 0.
int64_t CeilDiv(Wide num, Wide den) {
  // Division truncates toward zero, which is already the ceiling of a negative quotient; only a
  // positive one with a remainder is raised: 24/8 gives 3, 25/8 gives 4, -4/8 gives 0.
  Wide q = num / den;
  if (num % den != 0 && num > 0) ++q;
  return int64_t(q);
}

int32_t Clamp32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

}  // namespace

Region Region::FromRows(int32_t top, const std::vector<std::vector<Span>>& rows) {
  // Example: top 10 with rows {}, {[2,5)}, {[1,3)} gives top_ 11, rowStart_ {0, 1, 2} and bounds
  // (1, 11, 5, 13); an empty row inside keeps an entry with equal ends.
  size_t first = 0, last = rows.size();
  while (first < last && rows[first].empty()) ++first;
  while (last > first && rows[last - 1].empty()) --last;
  Region r;
  if (first == last) return r;
  r.top_ = int32_t(int64_t(top) + int64_t(first));
  r.rowStart_.reserve(last - first + 1);
  int32_t minX = std::numeric_limits<int32_t>::max(), maxX = std::numeric_limits<int32_t>::min();
  for (size_t i = first; i < last; ++i) {
    r.rowStart_.push_back(uint32_t(r.spans_.size()));
    for (const Span& s : rows[i]) {
      r.spans_.push_back(s);
      minX = std::min(minX, s.Left);
      maxX = std::max(maxX, s.Right);
    }
  }
  r.rowStart_.push_back(uint32_t(r.spans_.size()));
  r.bounds_ = {minX, r.top_, maxX, int32_t(int64_t(r.top_) + int64_t(last - first))};
  return r;
}

Region Region::FromRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Region r;
  if (right <= left || bottom <= top) return r;
  r.top_ = top;
  // Taken in 64 bits, so a rectangle spanning the whole 32-bit range does not overflow.
  const uint32_t rows = uint32_t(int64_t(bottom) - top);
  r.rowStart_.resize(size_t(rows) + 1);
  r.spans_.assign(rows, Span{left, right});
  for (uint32_t i = 0; i <= rows; ++i) r.rowStart_[i] = i;
  r.bounds_ = {left, top, right, bottom};
  return r;
}

Region Region::FromPolygon(std::span<const TPoint> points) {
  if (points.size() < 3) return Region();
  struct Edge {
    int64_t X0, Y0, X1, Y1;  // Y0 < Y1
  };
  std::vector<Edge> edges;
  int64_t minY = points[0].Y, maxY = points[0].Y;
  for (size_t i = 0; i < points.size(); ++i) {
    const TPoint& a = points[i];
    const TPoint& b = points[(i + 1) % points.size()];
    minY = std::min<int64_t>(minY, a.Y);
    maxY = std::max<int64_t>(maxY, a.Y);
    if (a.Y == b.Y) continue;  // a level edge is never crossed by a row of centres
    if (a.Y < b.Y)
      edges.push_back({a.X, a.Y, b.X, b.Y});
    else
      edges.push_back({b.X, b.Y, a.X, a.Y});
  }

  // One list per row from the top vertex row down to, not including, the bottom one; points all on
  // one row give no rows and the empty region.
  std::vector<std::vector<Span>> rows(size_t(maxY - minY));
  std::vector<int64_t> cuts;
  for (int64_t y = minY; y < maxY; ++y) {
    // The row's centres lie at y + 0.5: an edge crosses them when Y0 <= y < Y1.
    cuts.clear();
    for (const Edge& e : edges) {
      if (y < e.Y0 || y >= e.Y1) continue;
      // The edge meets the row at X = X0 + (y + 0.5 - Y0) (X1 - X0) / (Y1 - Y0). A pixel
      // whose centre is at or right of X starts at ceil(X - 0.5).
      const Wide d = e.Y1 - e.Y0;
      const Wide t = 2 * (y - e.Y0) + 1;
      // This is ceil((2 X0 d + t (X1 - X0) - d) / (2 d)). Triangle (0,0), (4,0), (0,4), row 0:
      // edge (4,0)-(0,4) gives ceil(24 / 8) = 3 and edge (0,0)-(0,4) gives ceil(-4 / 8) = 0, so
      // the row is [0, 3); pixel 3, centred on the right edge, is left out.
      cuts.push_back(CeilDiv(2 * Wide(e.X0) * d + t * Wide(e.X1 - e.X0) - d, 2 * d));
    }
    std::sort(cuts.begin(), cuts.end());
    std::vector<Span>& row = rows[size_t(y - minY)];
    // The sorted cuts pair up by the even-odd rule; empty pairs are dropped and a pair touching or
    // overlapping the previous run is merged into it, so runs stay disjoint and non-touching.
    for (size_t i = 0; i + 1 < cuts.size(); i += 2) {
      const int32_t l = Clamp32(cuts[i]), r = Clamp32(cuts[i + 1]);
      if (l >= r) continue;
      if (!row.empty() && row.back().Right >= l)
        row.back().Right = std::max(row.back().Right, r);
      else
        row.push_back({l, r});
    }
  }
  return FromRows(Clamp32(minY), rows);
}

Region Region::Difference(const Region& a, const Region& b) {
  if (a.Empty()) return Region();
  if (b.Empty()) return a;
  const size_t rowCount = a.rowStart_.size() - 1;
  std::vector<std::vector<Span>> rows(rowCount);
  for (size_t i = 0; i < rowCount; ++i) {
    const int64_t y = int64_t(a.top_) + int64_t(i);
    const Span* as = a.spans_.data() + a.rowStart_[i];
    const Span* ae = a.spans_.data() + a.rowStart_[i + 1];
    const Span* bs = nullptr;
    const Span* be = nullptr;
    const int64_t bi = y - b.top_;
    if (bi >= 0 && bi < int64_t(b.rowStart_.size()) - 1) {
      bs = b.spans_.data() + b.rowStart_[size_t(bi)];
      be = b.spans_.data() + b.rowStart_[size_t(bi) + 1];
    }
    std::vector<Span>& out = rows[i];
    for (const Span* s = as; s != ae; ++s) {
      int32_t from = s->Left;
      // Runs of b are sorted: skip those that end before this run starts.
      while (bs != be && bs->Right <= from) ++bs;
      // Each overlapping b run emits the gap before it and moves from past it: [0, 10) minus [2,
      // 4) and [6, 12) gives [0, 2) and [4, 6). bs is not moved back for the next run of a, since
      // b runs ending before this run also end before later ones.
      for (const Span* c = bs; c != be && c->Left < s->Right; ++c) {
        if (c->Left > from) out.push_back({from, c->Left});
        from = std::max(from, c->Right);
        if (from >= s->Right) break;
      }
      if (from < s->Right) out.push_back({from, s->Right});
    }
  }
  // FromRows trims rows emptied at either end.
  return FromRows(a.top_, rows);
}

void Region::Offset(int32_t dx, int32_t dy) {
  if (Empty()) return;
  // rowStart_ is relative to top_, so only coordinates move.
  top_ += dy;
  for (Span& s : spans_) {
    s.Left += dx;
    s.Right += dx;
  }
  bounds_ = {bounds_.Left + dx, bounds_.Top + dy, bounds_.Right + dx, bounds_.Bottom + dy};
}

bool Region::ContainsPoint(int32_t x, int32_t y) const {
  if (x < bounds_.Left || x >= bounds_.Right || y < bounds_.Top || y >= bounds_.Bottom)
    return false;
  // The bounds test above keeps i within the stored rows and answers false for the empty region,
  // whose bounds are all zero.
  const size_t i = size_t(int64_t(y) - top_);
  for (uint32_t k = rowStart_[i]; k < rowStart_[i + 1]; ++k) {
    const Span& s = spans_[k];
    if (x < s.Left) return false;
    if (x < s.Right) return true;
  }
  return false;
}

bool Region::MeetsRect(const TRect& r) const {
  const int32_t top = std::max(r.Top, bounds_.Top), bottom = std::min(r.Bottom, bounds_.Bottom);
  if (top >= bottom || r.Left >= r.Right || r.Left >= bounds_.Right || r.Right <= bounds_.Left)
    return false;
  // Only rows shared with the rectangle are scanned; runs starting at or past r.Right cannot meet
  // it.
  const size_t first = size_t(int64_t(top) - top_), last = size_t(int64_t(bottom) - top_);
  for (size_t i = first; i < last; ++i) {
    for (uint32_t k = rowStart_[i]; k < rowStart_[i + 1]; ++k) {
      const Span& s = spans_[k];
      if (s.Left >= r.Right) break;
      if (s.Right > r.Left) return true;
    }
  }
  return false;
}

int64_t Region::Area() const {
  int64_t area = 0;
  for (const Span& s : spans_) area += int64_t(s.Right) - s.Left;
  return area;
}

}  // namespace platform
