#include "platform/sdl/LinearStretch.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

std::vector<LinearStretch::Tap> LinearStretch::Walk(int src, int dst) {
  // The step in 16.16 fixed point, and the first target centre in source coordinates:
  // half a step, rounded as 16.16 products are, less half a source pixel.
  const int32_t step = int32_t((uint32_t(src) << 16) / uint32_t(dst));
  const int32_t start = int32_t((int64_t(step) * 0x8000 + 0x8000) >> 16) - 0x8000;
  std::vector<Tap> taps(static_cast<size_t>(dst));
  int lead = 0, tail = 0;  // target places before the first centre, past the last but one
  int32_t at = start;
  for (int i = 0; i < dst; ++i, at += step) {
    if (at < 0)
      ++lead;
    else if (int(uint32_t(at) >> 16) > src - 2)
      ++tail;
  }
  at = start;
  for (int i = 0; i < dst; ++i, at += step) {
    Tap& t = taps[size_t(i)];
    if (i < lead) {
      t = {0, 0, -1};  // the first source place alone
    } else if (i > dst - 1 - tail) {
      t = {src - 1, src - 1, -2};  // the last alone
    } else {
      const int index = int(uint32_t(at) >> 16);
      t = {index, index + 1, int32_t((uint32_t(at) >> 9) & 127)};
    }
  }
  return taps;
}

LinearStretch::LinearStretch(int srcW, int srcH, int dstW, int dstH) : srcW_(srcW), srcH_(srcH) {
  rows_ = Walk(srcH, dstH);
  cols_ = Walk(srcW, dstW);
  // A row before the first centre or past the last is that source row alone. A column
  // there is mixed from two neighbours all the same, weighing only the outer one: the
  // first with the second, or the last but one with the last.
  for (Tap& t : rows_)
    if (t.Weight < 0) t.Weight = 0;
  for (Tap& t : cols_) {
    if (t.Weight == -1)
      t = {0, 1, 0};
    else if (t.Weight == -2)
      t = {srcW - 2, srcW - 1, 128};
  }
  mixed_.assign(size_t(srcW) * 4 + 8, 0);
}

TRect LinearStretch::TargetOf(const TRect& r) const {
  auto span = [](const std::vector<Tap>& taps, int first, int end, int32_t& lo, int32_t& hi) {
    lo = int32_t(taps.size());
    hi = 0;
    for (size_t i = 0; i < taps.size(); ++i) {
      const Tap& t = taps[i];
      if ((t.First >= first && t.First < end) || (t.Second >= first && t.Second < end)) {
        lo = std::min(lo, int32_t(i));
        hi = int32_t(i) + 1;
      }
    }
    if (hi <= lo) lo = hi = 0;
  };
  TRect out;
  span(rows_, r.Top, r.Bottom, out.Top, out.Bottom);
  span(cols_, r.Left, r.Right, out.Left, out.Right);
  if (out.Top >= out.Bottom || out.Left >= out.Right) return {};
  return out;
}

void LinearStretch::Draw(const uint32_t* src, size_t srcPitch, uint32_t* dst, size_t dstPitch,
                         const TRect& r) const {
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  const int firstCol = cols_[size_t(r.Left)].First, lastCol = cols_[size_t(r.Right - 1)].Second;
  uint16_t* mixed = mixed_.data();
  for (int y = r.Top; y < r.Bottom; ++y) {
    const Tap& row = rows_[size_t(y)];
    const uint32_t* p0 = src + size_t(row.First) * srcPitch;
    const uint32_t* p1 = src + size_t(row.Second) * srcPitch;
    const uint16_t w1 = uint16_t(row.Weight), w0 = uint16_t(128 - row.Weight);
    // The two source rows mixed, four 16-bit channels a column.
    int c = firstCol;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i vw0 = _mm_set1_epi16(int16_t(w0)), vw1 = _mm_set1_epi16(int16_t(w1));
    for (; c + 4 <= lastCol + 1; c += 4) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p0 + c));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1 + c));
      const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), vw0),
                                       _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), vw1));
      const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), vw0),
                                       _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), vw1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(mixed + size_t(c) * 4), lo);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(mixed + size_t(c) * 4 + 8), hi);
    }
#endif
    for (; c <= lastCol; ++c)
      for (int k = 0; k < 4; ++k)
        mixed[size_t(c) * 4 + size_t(k)] =
            uint16_t(((p0[c] >> (8 * k)) & 0xFF) * w0 + ((p1[c] >> (8 * k)) & 0xFF) * w1);

    uint32_t* out = dst + size_t(y) * dstPitch;
    int x = r.Left;
#if defined(__SSE2__)
    for (; x < r.Right; ++x) {
      const Tap& col = cols_[size_t(x)];
      // v(c0) and v(c0 + 1), channel by channel side by side, against (128 - fx, fx).
      const __m128i v =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed + size_t(col.First) * 4));
      const __m128i pairs = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
      const __m128i weights =
          _mm_set1_epi32(int32_t(uint32_t(128 - col.Weight) | (uint32_t(col.Weight) << 16)));
      const __m128i sum = _mm_srli_epi32(_mm_madd_epi16(pairs, weights), 14);
      const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(sum, sum), zero);
      out[x] = uint32_t(_mm_cvtsi128_si32(bytes));
    }
#endif
    for (; x < r.Right; ++x) {
      const Tap& col = cols_[size_t(x)];
      const uint16_t* v0 = mixed + size_t(col.First) * 4;
      const uint16_t* v1 = mixed + size_t(col.Second) * 4;
      uint32_t word = 0;
      for (int k = 0; k < 4; ++k)
        word |= ((uint32_t(v0[k]) * uint32_t(128 - col.Weight) +
                  uint32_t(v1[k]) * uint32_t(col.Weight)) >>
                 14)
                << (8 * k);
      out[x] = word;
    }
  }
}

}  // namespace platform
