/*
 * Implements the keyed row copy as up to four kernels and picks one of them. Each vector kernel
 * walks the row in its widest steps, takes one four-word step if four words remain, and hands the
 * last words to the scalar loop; the AVX-512 kernel ends with a masked step instead. Kernels()
 * builds the table once, testing the processor's features on its first call, and ChosenKeyedCopy
 * caches the last supported entry.
 */
#include "platform/KeyedCopy.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KORVANE_X86 1
#endif

namespace platform {

namespace {

// The rule every kernel matches: a word equal to the key is skipped, so the destination word stays
// as it was; count 0 writes nothing.
void CopyScalar(uint32_t* to, const uint32_t* from, size_t count, uint32_t key) {
  for (size_t i = 0; i < count; ++i)
    if (from[i] != key) to[i] = from[i];
}

#if KORVANE_X86

// Eight words an iteration in two registers: compare, then keep the destination word where
// the source is the key.
__attribute__((target("sse2"))) void CopySse2(uint32_t* to, const uint32_t* from, size_t count,
                                              uint32_t key) {
  const __m128i k = _mm_set1_epi32(int(key));
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 4));
    const __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
    const __m128i d1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i + 4));
    // Each lane of m is all ones where the source equals the key, so (m and d) or (not m and s)
    // keeps the destination there: key 0, s = {0, 7, 0, 9}, d = {1, 2, 3, 4} stores {1, 7, 3, 9}.
    const __m128i m0 = _mm_cmpeq_epi32(s0, k), m1 = _mm_cmpeq_epi32(s1, k);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                     _mm_or_si128(_mm_and_si128(m0, d0), _mm_andnot_si128(m0, s0)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 4),
                     _mm_or_si128(_mm_and_si128(m1, d1), _mm_andnot_si128(m1, s1)));
  }
  if (i + 4 <= count) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
    const __m128i m = _mm_cmpeq_epi32(s, k);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                     _mm_or_si128(_mm_and_si128(m, d), _mm_andnot_si128(m, s)));
    i += 4;
  }
  // At most three words remain here: 13 words take one eight-word step, one four-word step and one
  // scalar word.
  CopyScalar(to + i, from + i, count - i, key);
}

__attribute__((target("avx2"))) void CopyAvx2(uint32_t* to, const uint32_t* from, size_t count,
                                              uint32_t key) {
  const __m256i k = _mm256_set1_epi32(int(key));
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i));
    // blendv takes d in each byte whose mask byte has its top bit set; the compare fills whole
    // lanes, so all four bytes of a key word come from the destination.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i),
                        _mm256_blendv_epi8(s, d, _mm256_cmpeq_epi32(s, k)));
  }
  if (i + 4 <= count) {
    const __m128i k4 = _mm256_castsi256_si128(k);
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                     _mm_blendv_epi8(s, d, _mm_cmpeq_epi32(s, k4)));
    i += 4;
  }
  CopyScalar(to + i, from + i, count - i, key);
}

// Sixteen words an iteration: the opaque ones are written through a mask, the destination
// is never read. The last words go through a shortened mask, so no word past the row is
// read or written.
__attribute__((target("avx512f"))) void CopyAvx512(uint32_t* to, const uint32_t* from, size_t count,
                                                   uint32_t key) {
  const __m512i k = _mm512_set1_epi32(int(key));
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m512i s = _mm512_loadu_si512(from + i);
    _mm512_mask_storeu_epi32(to + i, _mm512_cmpneq_epi32_mask(s, k), s);
  }
  if (i < count) {
    // Fewer than 16 words remain, so the shift stays in range: 5 words give mask 0b11111, and the
    // load and the compare see only those lanes.
    const __mmask16 rest = __mmask16((1u << (count - i)) - 1);
    const __m512i s = _mm512_maskz_loadu_epi32(rest, from + i);
    _mm512_mask_storeu_epi32(to + i, _mm512_mask_cmpneq_epi32_mask(rest, s, k), s);
  }
}

#endif

const KeyedCopyKernel* Kernels() {
  // Narrowest first, so that ChosenKeyedCopy can scan from the end; kKernelCount below must equal
  // the number of entries.
  static const KeyedCopyKernel kernels[] = {
    {"scalar", CopyScalar, true},
#if KORVANE_X86
    {"sse2", CopySse2, __builtin_cpu_supports("sse2") != 0},
    {"avx2", CopyAvx2, __builtin_cpu_supports("avx2") != 0},
    {"avx512", CopyAvx512, __builtin_cpu_supports("avx512f") != 0},
#endif
  };
  return kernels;
}

constexpr size_t kKernelCount =
#if KORVANE_X86
    4;
#else
    1;
#endif

}  // namespace

std::span<const KeyedCopyKernel> KeyedCopyKernels() { return {Kernels(), kKernelCount}; }

const KeyedCopyKernel& ChosenKeyedCopy() {
  static const KeyedCopyKernel& chosen = []() -> const KeyedCopyKernel& {
    const std::span<const KeyedCopyKernel> all = KeyedCopyKernels();
    // Scans from the widest entry down; the scalar entry is marked supported, so the loop stops on
    // it at the latest.
    for (size_t i = all.size(); i-- > 0;)
      if (all[i].Supported) return all[i];
    return all[0];
  }();
  return chosen;
}

}  // namespace platform
