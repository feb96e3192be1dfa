// The millisecond tick: 64 steps a second of 15 or 16 ms, wrapping at 32 bits.
#include <gtest/gtest.h>

#include <set>

#include "platform/Clock.h"
#include "platform/Platform.h"

namespace {

// Ten seconds' worth of steps (640) may differ only by 15 or 16 ms, and step 64 must land on
// exactly 1000 ms. Step 6400 landing on exactly 100000 shows that the 15/16 rounding does not
// build up over time.
TEST(RealClockTicks, StepsAreFifteenOrSixteenMsAndSixtyFourMakeASecond) {
  std::set<uint32_t> steps;
  for (uint64_t step = 0; step < 640; ++step)
    steps.insert(platform::RealClock::TickForStep(step + 1, 0) -
                 platform::RealClock::TickForStep(step, 0));
  EXPECT_EQ(steps, (std::set<uint32_t>{15, 16}));
  EXPECT_EQ(platform::RealClock::TickForStep(64, 0), 1000u);
  EXPECT_EQ(platform::RealClock::TickForStep(6400, 0), 100000u);
}

// Starting 16 below the 32-bit limit, two steps (31 ms) carry the tick past zero. So after is
// smaller than before, while their unsigned difference, taken modulo 2^32, is still 31.
TEST(RealClockTicks, WrapsAt32Bits) {
  const uint32_t start = 0xFFFFFFF0u;
  const uint32_t before = platform::RealClock::TickForStep(0, start);
  const uint32_t after = platform::RealClock::TickForStep(2, start);
  EXPECT_LT(after, before) << "the value wraps around";
  EXPECT_EQ(uint32_t(after - before), 31u) << "the unsigned difference is still right";
}

TEST(RealClockTicks, ReadsNonDecreasingValuesOnTheGrid) {
  platform::RealClock clock(1000);
  const uint32_t a = clock.TickCount();
  EXPECT_GE(a, 1000u);
  EXPECT_LE(clock.MsUntilNextTick(), 16u);
  clock.SleepMs(20);
  const uint32_t b = clock.TickCount();
  EXPECT_GE(b - a, 15u) << "20 ms of sleep pass at least one step";
  // Every value lies on the 1000/64 ms grid from the start value.
  for (uint32_t v : {a, b}) {
    // Rounds the elapsed milliseconds up to a step count: 31 ms elapsed gives (1984 + 999) / 1000
    // = 2. Recomputing that step's tick must give back v exactly if v lies on the grid.
    const uint64_t step = (uint64_t(v - 1000) * 64 + 999) / 1000;
    EXPECT_EQ(platform::RealClock::TickForStep(step, 1000), v);
  }
}

// The headless clock backs Sleep and GetTickCount. Set to the last 32-bit value, a 2 ms Sleep
// wraps GetTickCount around to 1 and adds exactly 2 to the total slept.
TEST(ManualClockTicks, SleepAdvancesTheClockThatTheProgramReads) {
  platform::ManualClock& clock = *platform::HeadlessClock();
  const uint64_t slept = clock.TotalSlept();
  clock.Set(0xFFFFFFFFu);
  Sleep(2);
  EXPECT_EQ(GetTickCount(), 1u);
  EXPECT_EQ(clock.TotalSlept(), slept + 2);
}

}  // namespace
