// The message loop on still screens: it sleeps until input instead of stepping frames that
// repeat, and the player sees the same pictures at the same ticks as when every frame is
// stepped. A scripted window plays input at given times on a clock that moves only while
// the loop sleeps.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Main.h"
#include "app/ScreenState.h"
#include "game/Random.h"
#include "gfx/DXCtrl.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/ScanCodes.h"
#include "platform/headless/HeadlessWindow.h"
#include "store/Settings.h"
#include "support/TempDir.h"

namespace {

using platform::Event;
using platform::EventType;

// Real time in microseconds, shown to the program as the 1/64 s tick of its manual clock.
class TickClock : public platform::Clock {
 public:
  explicit TickClock(platform::ManualClock& program) : program_(program) { Sync(); }
  uint32_t TickCount() override { return program_.TickCount(); }
  void SleepMs(uint32_t ms) override { Advance(uint64_t(ms) * 1000); }
  uint32_t MsUntilNextTick() override {
    const uint64_t step = us_ * 64 / 1000000;
    const uint64_t next = ((step + 1) * 1000000 + 63) / 64;
    return uint32_t((next - us_ + 999) / 1000);
  }
  void Advance(uint64_t us) {
    us_ += us;
    Sync();
  }
  uint64_t Ms() const { return us_ / 1000; }

 private:
  void Sync() { program_.Set(platform::RealClock::TickForStep(us_ * 64 / 1000000, 100000)); }
  platform::ManualClock& program_;
  uint64_t us_ = 0;
};

// What happens at a time: events the window reports, or a change made from outside.
struct Step {
  uint64_t AtMs;
  std::function<void(std::deque<Event>&)> Act;
};

// One picture handed to the window that differs from the one before.
struct Shown {
  uint32_t Tick;
  int32_t Screen;
  uint64_t Hash;
  bool operator==(const Shown&) const = default;
};

class ScriptedWindow : public platform::HeadlessWindow {
 public:
  static constexpr uint64_t kLimitMs = 60000;

  ScriptedWindow(TickClock& clock, bool canWaitForInput, std::vector<Step> script)
      : clock_(clock), canWait_(canWaitForInput), script_(script.begin(), script.end()) {}

  bool PollEvent(Event& e) override {
    while (!script_.empty() && script_.front().AtMs <= clock_.Ms()) {
      script_.front().Act(events_);
      script_.pop_front();
    }
    if (events_.empty()) return false;
    e = events_.front();
    events_.pop_front();
    return true;
  }
  // As on the real window: input that arrives during the sleep waits for the next poll.
  void WaitEvent(uint32_t timeoutMs) override {
    ++wakes_;
    // A script whose end the program refused: the loop ends with an error.
    if (clock_.Ms() > kLimitMs) throw std::runtime_error("the script ran out");
    if (Due()) return;
    clock_.Advance(uint64_t(timeoutMs) * 1000);
  }
  bool WaitForInput(uint32_t timeoutMs) override {
    if (!canWait_ || Due() || clock_.Ms() > kLimitMs) return false;
    ++wakes_;
    uint64_t until = clock_.Ms() + timeoutMs;
    if (!script_.empty()) until = std::min(until, script_.front().AtMs);
    clock_.Advance((until - clock_.Ms()) * 1000);
    return true;
  }
  void Present(const platform::Surface& picture) override {
    HeadlessWindow::Present(picture);
    if (LastChanges().empty()) return;
    uint64_t hash = 1469598103934665603ull;
    for (uint32_t p : LastPicture()) hash = (hash ^ p) * 1099511628211ull;
    shown_.push_back({clock_.TickCount(), ScreenState, hash});
  }

  int Wakes() const { return wakes_; }
  const std::vector<Shown>& ShownPictures() const { return shown_; }

 private:
  bool Due() const {
    return !events_.empty() || (!script_.empty() && script_.front().AtMs <= clock_.Ms());
  }
  TickClock& clock_;
  bool canWait_;
  std::deque<Step> script_;
  std::deque<Event> events_;
  int wakes_ = 0;
  std::vector<Shown> shown_;
};

Step Key(uint64_t atMs, uint8_t code) {
  return {atMs, [code](std::deque<Event>& q) {
            q.push_back({.Type = EventType::KeyDown, .ScanCode = code});
            q.push_back({.Type = EventType::KeyUp, .ScanCode = code});
          }};
}
Step MoveTo(uint64_t atMs, int x, int y) {
  return {atMs, [x, y](std::deque<Event>& q) {
            q.push_back({.Type = EventType::MouseMove, .X = x, .Y = y});
          }};
}
Step Show(uint64_t atMs, int32_t screen) {
  return {atMs, [screen](std::deque<Event>&) { ScreenState = screen; }};
}

struct LoopRun {
  std::vector<Shown> Pictures;
  int Wakes;
  int Status;
};

// Runs the program's message loop over the script on a fresh program that starts on the
// main menu; the script's last step closes the window.
LoopRun RunLoop(bool canWaitForInput, const std::vector<Step>& script) {
  platform::UseHeadlessPlatform();
  ResetProgramState();
  TempDir folder;
  SettingsFileName = folder / "Config.cfg";
  TickClock clock(*platform::HeadlessClock());
  ScriptedWindow window(clock, canWaitForInput, script);
  window.SetDesktopSize(1920, 1080);
  std::string error;
  window.Open("Korvane", 800, 600, error);
  auto form = std::make_unique<TForm1>(window);
  Form1 = form.get();
  form->FormCreate();
  form->ApplicationEvents1Activate();
  ScreenState = gsMainMenu;
  LoopRun run;
  run.Status = RunMessageLoop(*form, window, clock);
  run.Pictures = window.ShownPictures();
  run.Wakes = window.Wakes();
  form.reset();
  Form1 = nullptr;
  SettingsFileName = "Config.cfg";
  return run;
}

size_t CountShown(const std::vector<Shown>& shown, int32_t screen) {
  size_t n = 0;
  for (const Shown& s : shown) n += s.Screen == screen;
  return n;
}

TEST(MessageLoop, StillScreensSleepUntilInputAndShowTheSameFramesAtTheSameTicks) {
  // Input arrives between the starts of ticks: the loop that steps every frame wakes up to
  // 1 ms after a tick starts, and takes input that arrived in that instant a tick earlier.
  const std::vector<Step> script = {
      MoveTo(307, 400, 330),        // the pointer over a menu entry
      Key(1007, DIK_UP),
      Key(1707, DIK_UP),
      Key(2410, DIK_RETURN),  // New game, whose dice both runs seed alike
      {2430, [](std::deque<Event>&) { SeedRandom(7); }},
      Show(3507, gsEnterName),      // the caret turns with no input for 2 s
      Key(5507, DIK_A),
      Show(6007, gsOptions),
      Key(6607, DIK_UP),  // onto the text field, whose caret turns unseen
      Key(7307, DIK_ESCAPE),
      Show(8007, gsHelp1),
      Key(8707, DIK_RIGHT),
      Show(9507, gsPaused),
      Show(10507, gsMainMenu),
      {11007, [](std::deque<Event>& q) {
         AllowClose = true;
         q.push_back({.Type = EventType::CloseRequest});
       }},
  };
  const LoopRun stepped = RunLoop(false, script);
  const LoopRun quiet = RunLoop(true, script);
  EXPECT_EQ(stepped.Status, 0);
  EXPECT_EQ(quiet.Status, 0);

  // The session shows what it should: several screens, and the caret turning on its own.
  EXPECT_GE(CountShown(stepped.Pictures, gsMainMenu), 3u);
  EXPECT_GE(CountShown(stepped.Pictures, gsHelp1), 1u);
  size_t caretTurns = 0;
  for (const Shown& s : stepped.Pictures)
    caretTurns += s.Screen == gsEnterName && s.Tick > 100000 + 3600 && s.Tick < 100000 + 5500;
  EXPECT_GE(caretTurns, 5u) << "the caret turns every 300 ms";

  // Every picture at the same tick, and no other.
  ASSERT_EQ(quiet.Pictures.size(), stepped.Pictures.size());
  for (size_t i = 0; i < stepped.Pictures.size(); ++i) {
    EXPECT_EQ(quiet.Pictures[i], stepped.Pictures[i])
        << "picture " << i << ": tick " << quiet.Pictures[i].Tick << " against "
        << stepped.Pictures[i].Tick << ", screen " << quiet.Pictures[i].Screen;
    if (!(quiet.Pictures[i] == stepped.Pictures[i])) break;
  }

  // 11 s of frames are 704 ticks; the quiet loop wakes for input, the caret and at most
  // every 500 ms otherwise.
  for (auto& x : stepped.Pictures) printf("%u:%d ", x.Tick - 100000, x.Screen);
  printf("\nwakes %d %d\n", stepped.Wakes, quiet.Wakes);
  EXPECT_GE(stepped.Wakes, 700);
  EXPECT_LE(quiet.Wakes, 250) << "the still screens slept";
}

}  // namespace
