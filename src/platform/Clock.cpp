/*
 * Implements the real clock on top of the steady clock. The microseconds elapsed since
 * construction are cut to 1/64 s steps, and TickForStep turns a step count into milliseconds added
 * to a start tick taken from the machine's boot time. GetTickCount and Sleep forward to whichever
 * clock the platform currently holds.
 */
#include "platform/Clock.h"

#include <ctime>
#include <thread>

#include "platform/Platform.h"

namespace platform {

namespace {
// Milliseconds since the machine started, on the 1/64 s grid.
uint32_t UptimeTick() {
  timespec ts{};
  if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0) return 0;
  const uint64_t us = uint64_t(ts.tv_sec) * 1000000u + uint64_t(ts.tv_nsec) / 1000u;
  // Boot time goes through the same step grid with start 0, so the start tick lies on that grid as
  // well; a failing clock_gettime gives a start of 0.
  return RealClock::TickForStep(us * 64 / 1000000, 0);
}
}  // namespace

RealClock::RealClock() : RealClock(UptimeTick()) {}

RealClock::RealClock(uint32_t startTick)
    : start_(std::chrono::steady_clock::now()), startTick_(startTick) {}

uint32_t RealClock::TickForStep(uint64_t step, uint32_t startTick) {
  // step * 15.625 ms, truncated: consecutive values differ by 15 or 16.
  return uint32_t(startTick + (step * 1000) / 64);
}

uint32_t RealClock::TickCount() {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now() - start_)
                      .count();
  return TickForStep(uint64_t(us) * 64 / 1000000, startTick_);
}

void RealClock::SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

uint32_t RealClock::MsUntilNextTick() {
  const auto us = uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::steady_clock::now() - start_)
                               .count());
  const uint64_t step = us * 64 / 1000000;
  // The next step's start is rounded up to whole microseconds, and the wait is rounded up to whole
  // milliseconds, so sleeping for the result lands at or after the change. For example, at us =
  // 10000 (step 0), nextUs is 15625 and the wait is 6 ms.
  const uint64_t nextUs = ((step + 1) * 1000000 + 63) / 64;
  return uint32_t((nextUs - us + 999) / 1000);
}

}  // namespace platform

uint32_t GetTickCount() { return platform::CurrentClock().TickCount(); }
void Sleep(uint32_t ms) { platform::CurrentClock().SleepMs(ms); }
