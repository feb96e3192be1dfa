// The colour-keyed row copy (platform/KeyedCopy.h): every kernel this processor runs gives
// exactly the words of the plain rule, for every length and place in memory.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/KeyedCopy.h"

namespace {

// The rule: a source word that is not the key replaces the destination word.
void Reference(uint32_t* to, const uint32_t* from, size_t n, uint32_t key) {
  for (size_t i = 0; i < n; ++i)
    if (from[i] != key) to[i] = from[i];
}

}  // namespace

TEST(KeyedCopy, EveryKernelCopiesExactlyTheWordsThatAreNotTheKey) {
  constexpr uint32_t kKey = 0x00FF00FF;
  std::mt19937 rng(5);
  int ran = 0;
  for (const platform::KeyedCopyKernel& k : platform::KeyedCopyKernels()) {
    if (!k.Supported) continue;
    ++ran;
    for (size_t n = 0; n <= 70; ++n) {
      for (size_t offset = 0; offset < 4; ++offset) {
        // Words equal to the key, words that differ from it in one bit (also above the 24
        // colour bits), runs of either, and the words just past the row must stay as they are.
        std::vector<uint32_t> from(n + 8), to(n + 8);
        for (size_t i = 0; i < from.size(); ++i) {
          const uint32_t r = rng();
          from[i] = (r % 4 == 0)   ? kKey
                    : (r % 4 == 1) ? kKey ^ (1u << (r >> 27))
                    : (i / 5) % 2  ? kKey
                                   : r;
          to[i] = rng();
        }
        std::vector<uint32_t> want = to;
        Reference(want.data() + offset, from.data() + offset, n, kKey);
        k.Copy(to.data() + offset, from.data() + offset, n, kKey);
        ASSERT_EQ(to, want) << k.Name << ", " << n << " words at offset " << offset;
      }
    }
  }
  EXPECT_GE(ran, 2) << "the scalar kernel and at least one vector kernel";
  // The one chosen is the widest this processor runs.
  const platform::KeyedCopyKernel& chosen = platform::ChosenKeyedCopy();
  EXPECT_TRUE(chosen.Supported);
  for (const platform::KeyedCopyKernel& k : platform::KeyedCopyKernels())
    if (k.Supported) {
      EXPECT_LE(&k, &chosen) << k.Name << " is wider than " << chosen.Name;
    }
}
