// The millisecond tick. Like the system tick the game was tuned for, it advances 64 times a
// second in steps of 15 or 16 ms and wraps at 32 bits. Tests drive a manual clock instead.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint32_t TickCount() = 0;
  virtual void SleepMs(uint32_t ms) = 0;
  // Milliseconds until TickCount changes next (0 when it may already have changed).
  virtual uint32_t MsUntilNextTick() = 0;
};

// Real time in 1000/64 ms steps. Like the system tick it counts from the machine's start
// (so the first frame of a fresh program is never mistaken for a recent one) and wraps
// after 49.7 days; a test may give its own start value instead.
class RealClock : public Clock {
 public:
  RealClock();
  explicit RealClock(uint32_t startTick);
  uint32_t TickCount() override;
  void SleepMs(uint32_t ms) override;
  uint32_t MsUntilNextTick() override;
  // The tick value after the given number of 1/64 s steps.
  static uint32_t TickForStep(uint64_t step, uint32_t startTick);

 private:
  std::chrono::steady_clock::time_point start_;
  uint32_t startTick_;
};

// A clock that moves only when told to; Sleep advances it.
class ManualClock : public Clock {
 public:
  uint32_t TickCount() override { return now_; }
  void SleepMs(uint32_t ms) override {
    now_ += ms;
    slept_ += ms;
  }
  uint32_t MsUntilNextTick() override { return 0; }
  void Set(uint32_t now) { now_ = now; }
  void Advance(uint32_t ms) { now_ += ms; }
  uint64_t TotalSlept() const { return slept_; }

 private:
  uint32_t now_ = 0;
  uint64_t slept_ = 0;
};

}  // namespace platform

// The program's view of the clock: the chosen platform's (platform/Platform.h); both throw
// std::logic_error when no platform has been chosen.
uint32_t GetTickCount();
void Sleep(uint32_t ms);
