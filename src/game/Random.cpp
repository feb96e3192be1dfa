/*
 * Keeps the twister and the optional test source in function-local statics made on first use;
 * Random asks the test source first, otherwise it draws from the twister with rejection.
 */
#include "game/Random.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <utility>

namespace {

std::mt19937& Generator() {
  static std::mt19937 gen(5489u);
  return gen;
}

RandomSourceForTests& ForcedSource() {
  static RandomSourceForTests source;
  return source;
}

}  // namespace

void SeedRandom(uint32_t seed) { Generator().seed(seed); }

void SeedRandomFromClock() {
  const auto t = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  SeedRandom(uint32_t(uint64_t(t) ^ (uint64_t(t) >> 32)));
}

int32_t Random(int32_t n) {
  if (n < 1) return 0;
  if (const RandomSourceForTests& forced = ForcedSource()) {
    if (const std::optional<int32_t> v = forced(n)) return std::clamp(*v, int32_t(0), n - 1);
  }
  // Rejection keeps every value equally likely: draws from the incomplete last block of
  // n values are thrown away.
  const uint32_t range = uint32_t(n);
  // limit is the last value of the final full block of n. For n = 3, 2^32 - 1 is a multiple of 3,
  // so limit = 0xFFFFFFFE; for n = 2 nothing is rejected.
  const uint32_t limit = uint32_t(0xFFFFFFFFu - (0xFFFFFFFFu % range + 1) % range);
  uint32_t v;
  do v = uint32_t(Generator()());
  while (v > limit);
  return int32_t(v % range);
}

int RandomSign() { return Random(2) == 0 ? -1 : 1; }

void SetRandomSourceForTests(RandomSourceForTests source) { ForcedSource() = std::move(source); }
