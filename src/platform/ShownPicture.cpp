#include "platform/ShownPicture.h"

#include <algorithm>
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

// One past the last word in [from, n) where a and b differ (they differ at from).
size_t LastDifference(const uint32_t* a, const uint32_t* b, size_t from, size_t n) {
  size_t end = n;
#if defined(__SSE2__)
  for (; end >= from + 16; end -= 16) {
    __m128i same = _mm_set1_epi32(-1);
    for (size_t k = 4; k <= 16; k += 4)
      same = _mm_and_si128(
          same, _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + end - k)),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + end - k))));
    if (_mm_movemask_epi8(same) != 0xFFFF) break;
  }
#endif
  while (end > from && a[end - 1] == b[end - 1]) --end;
  return end;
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
  const int w = picture.Width(), h = picture.Height();
  // Another surface, or the same at another size, may differ anywhere from what is shown.
  const bool every =
      all || picture.Id() != surfaceId_ || w != width_ || h != height_ || !FrameSkipping();
  // Drawing still waiting on the picture runs first; rows that change after this moment
  // have newer versions.
  (void)picture.Pixels();
  const uint64_t now = CurrentVersion();
  std::vector<TRect> bands;
  if (!every && picture.Version() <= seen_) return bands;
  for (int y = 0; y < h; ++y) {
    if (!every && picture.RowVersion(y) <= seen_) continue;
    const uint32_t* from = picture.Row(y);
    uint32_t* to = shown + size_t(y) * pitch;
    size_t first = 0, end = size_t(w);
    if (!all) {
      // Where the picture tells which columns changed since before the last look, only
      // those can differ.
      if (!every && seen_ >= picture.ColumnsSince()) {
        const Surface::Columns c = picture.ChangedColumns(y);
        first = size_t(std::clamp(c.Left, 0, w));
        end = size_t(std::clamp(c.Right, 0, w));
        if (first >= end) continue;
      }
      first += FirstDifference(to + first, from + first, end - first);
      if (first == end) continue;
      end = LastDifference(to, from, first, end);
    }
    std::memcpy(to + first, from + first, (end - first) * 4);
    const TRect row{int32_t(first), y, int32_t(end), y + 1};
    if (!bands.empty() && bands.back().Bottom == y) {
      TRect& b = bands.back();
      b = {std::min(b.Left, row.Left), b.Top, std::max(b.Right, row.Right), y + 1};
    } else {
      bands.push_back(row);
    }
  }
  JoinBands(bands, kMaxBands);
  surfaceId_ = picture.Id();
  width_ = w;
  height_ = h;
  seen_ = now;
  return bands;
}

}  // namespace platform
