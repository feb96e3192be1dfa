// The game's one source of random numbers: a Mersenne twister seeded once when a game is
// created (tests seed it themselves), drawn from in the fixed order the game's rules give.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

// Restarts the sequence from seed.
void SeedRandom(uint32_t seed);
// Seeds from the system clock's finest reading, so that two games differ.
void SeedRandomFromClock();
// A uniform integer in 0..n - 1 (0 when n < 1).
int32_t Random(int32_t n);
// -1 or +1 with equal chances (one draw of Random(2)).
int RandomSign();

// Test seam, for tests only: forces chosen draws. While a source is set, Random(n) (n >= 1)
// asks it first; a value it gives is returned, brought into 0..n - 1, and the generator is
// not drawn from; when it gives none the generator draws as usual. An empty source (the
// default) leaves every draw to the generator. The program itself never sets one.
using RandomSourceForTests = std::function<std::optional<int32_t>(int32_t n)>;
void SetRandomSourceForTests(RandomSourceForTests source);
