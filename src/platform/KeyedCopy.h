// The colour-keyed row copy behind every keyed blit: each source word that is not the key
// replaces the destination word below it; a key word leaves the destination as it is. The
// compare is exact, on all 32 bits of the word.
//
// The copy is built for several instruction sets: SSE2 (every x86-64 processor), AVX2 and
// AVX-512 (a masked store that writes only the opaque words, without reading the
// destination). The widest one the processor and the operating system support is chosen
// once, when it is first asked for; every kernel gives the same words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

using KeyedCopyFn = void (*)(uint32_t* to, const uint32_t* from, size_t count, uint32_t key);

struct KeyedCopyKernel {
  const char* Name;  // "scalar", "sse2", "avx2", "avx512"
  KeyedCopyFn Copy;
  bool Supported;  // this processor runs it
};

// Every kernel of this build, narrowest first (tests and benchmarks compare them).
std::span<const KeyedCopyKernel> KeyedCopyKernels();
// The kernel in use: the widest supported one.
const KeyedCopyKernel& ChosenKeyedCopy();

// Copies count words of from to to, leaving the destination word wherever the source word
// equals key. The two rows must not overlap.
inline void KeyedCopyRow(uint32_t* to, const uint32_t* from, size_t count, uint32_t key) {
  static const KeyedCopyFn copy = ChosenKeyedCopy().Copy;
  copy(to, from, count, key);
}

}  // namespace platform
