#include "platform/ShownPicture.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// The first word in [0, n) where a and b differ; n when none does.
size_t FirstDifference(const uint32_t* a, const uint32_t* b, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen words at a time; equal rows are the usual case.
  for (; i + 16 <= n; i += 16) {
    __m128i same = _mm_set1_epi32(-1);
    for (size_t k = 0; k < 16; k += 4)
      same = _mm_and_si128(
          same, _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i + k)),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + k))));
    if (_mm_movemask_epi8(same) != 0xFFFF) break;
  }
#endif
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

}  // namespace

void JoinBands(std::vector<TRect>& bands, size_t max) {
  if (max == 0) max = 1;
  while (bands.size() > max) {
    size_t best = 0;
    int32_t bestGap = INT32_MAX;
    for (size_t i = 0; i + 1 < bands.size(); ++i) {
      const int32_t gap = bands[i + 1].Top - bands[i].Bottom;
      if (gap < bestGap) {
        bestGap = gap;
        best = i;
      }
    }
    TRect& a = bands[best];
    const TRect& b = bands[best + 1];
    a = {std::min(a.Left, b.Left), a.Top, std::max(a.Right, b.Right), b.Bottom};
    bands.erase(bands.begin() + ptrdiff_t(best) + 1);
  }
}

std::vector<TRect> ShownPicture::Update(const Surface& picture, uint32_t* shown, size_t pitch,
                                        bool all) {
  const int w = picture.Width(), h = picture.Height(), shift = picture.BlockShift();
  // Another surface, or the same at another size, may differ anywhere from what is shown.
  const bool every =
      all || picture.Id() != surfaceId_ || w != width_ || h != height_ || !FrameSkipping();
  // Drawing still waiting on the picture runs first; rows that change after this moment
  // have newer versions.
  (void)picture.Pixels();
  const uint64_t now = CurrentVersion();
  std::vector<TRect> rects;
  if (!every && picture.Version() <= seen_) return rects;
  const uint64_t everyBlock = Surface::BlockMask(0, w, shift);
  // Which blocks of which rows differ from what is shown; they are copied on the way.
  std::vector<uint64_t> differ(size_t(h), 0);
  const bool blocksKnown = !every && seen_ >= picture.BlocksSince();
  for (int y = 0; y < h; ++y) {
    if (!every && picture.RowVersion(y) <= seen_) continue;
    const uint32_t* from = picture.Row(y);
    uint32_t* to = shown + size_t(y) * pitch;
    if (all) {
      std::memcpy(to, from, size_t(w) * 4);
      differ[size_t(y)] = everyBlock;
      continue;
    }
    // Where the picture tells which blocks changed since before the last look, only those
    // can differ.
    uint64_t candidates = blocksKnown ? picture.ChangedBlocks(y) : everyBlock;
    uint64_t found = 0;
    while (candidates != 0) {
      const int b = std::countr_zero(candidates);
      candidates &= candidates - 1;
      const size_t left = size_t(b) << shift, right = std::min(size_t(w), size_t(b + 1) << shift);
      if (FirstDifference(to + left, from + left, right - left) != right - left)
        found |= uint64_t(1) << b;
    }
    // The blocks that differ, copied a run at a time.
    for (uint64_t rest = found; rest != 0;) {
      const int first = std::countr_zero(rest);
      const int run = std::countr_one(rest >> first);
      rest = first + run >= 64 ? 0 : rest & (~uint64_t(0) << (first + run));
      const size_t left = size_t(first) << shift;
      const size_t right = std::min(size_t(w), size_t(first + run) << shift);
      std::memcpy(to + left, from + left, (right - left) * 4);
    }
    differ[size_t(y)] = found;
  }
  // Rows next to each other form a band; within a band, columns far apart are rectangles of
  // their own.
  for (int y = 0; y < h;) {
    if (differ[size_t(y)] == 0) {
      ++y;
      continue;
    }
    int end = y;
    uint64_t blocks = 0;
    while (end < h && differ[size_t(end)] != 0) blocks |= differ[size_t(end++)];
    // Gaps of a block or two are sent along: a request costs more than their pixels.
    for (uint64_t rest = blocks; rest != 0;) {
      const int first = std::countr_zero(rest);
      int last = first;
      for (int b = first + 1; b < 64; ++b) {
        if (!(blocks >> b & 1)) continue;
        if (b - last > kJoinedGapBlocks + 1) break;
        last = b;
      }
      rects.push_back({first << shift, y, std::min(w, (last + 1) << shift), end});
      rest = last >= 63 ? 0 : rest & (~uint64_t(0) << (last + 1));
    }
    y = end;
  }
  if (rects.size() > kMaxBands) {
    // Too many requests: one rectangle a band, then the nearest bands joined.
    std::vector<TRect> bands;
    for (const TRect& r : rects) {
      if (!bands.empty() && bands.back().Top == r.Top) {
        TRect& b = bands.back();
        b = {std::min(b.Left, r.Left), b.Top, std::max(b.Right, r.Right), b.Bottom};
      } else {
        bands.push_back(r);
      }
    }
    JoinBands(bands, kMaxBands);
    rects = std::move(bands);
  }
  surfaceId_ = picture.Id();
  width_ = w;
  height_ = h;
  seen_ = now;
  return rects;
}

}  // namespace platform
