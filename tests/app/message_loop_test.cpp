// The message loop on still screens: it sleeps until input instead of stepping frames that
// repeat, and the player sees the same pictures at the same ticks as when every frame is
// stepped. A scripted window plays input at given times on a clock that moves only while
// the loop sleeps.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Main.h"
#include "app/ScreenFixture.h"
#include "app/ScreenState.h"
#include "game/Game.h"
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

  ScriptedWindow(TickClock& clock, bool canWaitForInput, uint32_t frameMs, std::vector<Step> script)
      : clock_(clock),
        canWait_(canWaitForInput),
        frameMs_(frameMs),
        script_(script.begin(), script.end()) {}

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
  // Every frame takes its time, up to and including the present.
  void Present(const platform::Surface& picture) override {
    clock_.Advance(uint64_t(frameMs_) * 1000);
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
  uint32_t frameMs_;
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
LoopRun RunLoop(bool canWaitForInput, uint32_t frameMs, const std::vector<Step>& script) {
  platform::UseHeadlessPlatform();
  ResetProgramState();
  TempDir folder;
  SettingsFileName = folder / "Config.cfg";
  TickClock clock(*platform::HeadlessClock());
  ScriptedWindow window(clock, canWaitForInput, frameMs, script);
  window.SetDesktopSize(1920, 1080);
  std::string error;
  window.Open("Korvane", 800, 600, error);
  auto form = std::make_unique<TForm1>(window);
  Form1 = form.get();
  form->FormCreate();
  form->ApplicationEvents1Activate();
  ScreenState = gsMainMenu;
  // The game seeds its dice from the real clock: both runs throw the same dice instead.
  std::minstd_rand dice(7);
  SetRandomSourceForTests(
      [&dice](int32_t) { return std::optional<int32_t>(int32_t(dice() >> 1)); });
  LoopRun run;
  run.Status = RunMessageLoop(*form, window, clock);
  SetRandomSourceForTests(nullptr);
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
  // Input arrives while the loop that steps every frame sleeps (14 ms into a tick): input
  // that arrives while it draws a frame acts a tick earlier there.
  const std::vector<Step> script = {
      MoveTo(311, 400, 330),  // the pointer over a menu entry
      Key(1014, DIK_UP),
      Key(1702, DIK_UP),
      Key(2405, DIK_RETURN),  // New game
      Key(6014, DIK_ESCAPE),  // "Exit game?"
      Key(6514, DIK_LEFT),
      Key(7014, DIK_RETURN),     // Yes: "Game Over" for 4 s, then the main menu unasked
      Show(13014, gsEnterName),  // the caret turns with no input for 2 s
      Key(15014, DIK_A),
      Show(15514, gsOptions),
      Key(16108, DIK_UP),  // onto the text field, whose caret turns unseen
      Key(16811, DIK_ESCAPE),
      Show(17514, gsHelp1),
      Key(18202, DIK_RIGHT),
      Show(19014, gsPaused),
      Show(20014, gsMainMenu),
      {20514,
       [](std::deque<Event>& q) {
         AllowClose = true;
         q.push_back({.Type = EventType::CloseRequest});
       }},
  };
  // A frame of a still screen costs little; on a slow or busy machine it may take most of a
  // tick.
  for (uint32_t frameMs : {1u, 12u}) {
    SCOPED_TRACE(testing::Message() << "frames of " << frameMs << " ms");
    const LoopRun stepped = RunLoop(false, frameMs, script);
    const LoopRun quiet = RunLoop(true, frameMs, script);
    EXPECT_EQ(stepped.Status, 0);
    EXPECT_EQ(quiet.Status, 0);

    // The session shows what it should: the screens, the game, the caret turning alone,
    // and the main menu after the game over.
    for (int32_t screen :
         {gsMainMenu, gsPlaying, gsQuitGameConfirm, gsEnterName, gsOptions, gsHelp1, gsPaused})
      EXPECT_GE(CountShown(stepped.Pictures, screen), 1u) << "screen " << screen;
    size_t caretTurns = 0;
    for (const Shown& s : stepped.Pictures)
      caretTurns += s.Screen == gsEnterName && s.Tick > 113100 && s.Tick < 115000;
    EXPECT_GE(caretTurns, 5u) << "the caret turns every 300 ms";

    // Every picture at the same tick, and no other.
    ASSERT_EQ(quiet.Pictures.size(), stepped.Pictures.size());
    for (size_t i = 0; i < stepped.Pictures.size(); ++i) {
      EXPECT_EQ(quiet.Pictures[i], stepped.Pictures[i])
          << "picture " << i << ": tick " << quiet.Pictures[i].Tick << " against "
          << stepped.Pictures[i].Tick << ", screen " << quiet.Pictures[i].Screen;
      if (!(quiet.Pictures[i] == stepped.Pictures[i])) break;
    }

    // 20.5 s of frames are 1,312 ticks. The quiet loop steps the game and the frames after
    // input and around the caret's turns, and wakes at most every 500 ms otherwise.
    EXPECT_GE(stepped.Wakes, 1300);
    EXPECT_LE(quiet.Wakes, 600) << "the still screens slept";
  }
}

using QuietScreens = ScreenFixture;

// The loop may sleep only once a frame repeated the one before on a still screen; a frame
// that changed the picture is followed by another.
TEST_F(QuietScreens, TheLoopSleepsOnlyAfterAFrameThatRepeatedTheOneBefore) {
  ScreenState = gsMainMenu;
  Frame();
  Frame();
  EXPECT_EQ(form->QuietMs(), TForm1::kMaxQuietMs) << "the menu stands still";
  MoveTo(400, 330);  // onto another entry: its highlight shows a frame after the old one goes
  Frame();
  EXPECT_EQ(form->QuietMs(), 0u) << "the old highlight went";
  Frame();
  EXPECT_EQ(form->QuietMs(), 0u) << "the new highlight came";
  Frame();
  EXPECT_EQ(form->QuietMs(), TForm1::kMaxQuietMs);

  ScreenState = gsPlaying;  // the game moves by itself
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(form->QuietMs(), 0u);

  // The caret of the name turns 300 ms after it last turned: the loop wakes two frames
  // before that.
  ScreenState = gsEnterName;
  Frame();
  Frame();
  const uint32_t turned = NameEdit->BlinkTick;
  EXPECT_EQ(form->QuietMs(), 300u + 1 - (GetTickCount() - turned) - 32);
}

// Whatever a screen draws by itself with time (the intro, the game, a caret), the loop is
// stepping frames when it changes: no frame that changes the picture falls in a sleep.
TEST_F(QuietScreens, NoScreenChangesItsPictureWhileTheLoopWouldSleep) {
  form->ApplicationEvents1Activate();
  for (int32_t state : {gsIntroDrop, gsIntroSplit, gsMainMenu, gsPlaying, gsOptions, gsHighScores,
                        gsHelp1, gsHelp6, gsExitConfirm, gsClearConfirm, gsPaused, gsEnterName,
                        gsSendAsk, gsQuitGameConfirm, gsSendFailed, gsSending}) {
    SCOPED_TRACE(testing::Message() << "screen " << state);
    if (state == gsPlaying || state == gsEnterName) {
      delete Game;
      Game = new TGame;
    }
    ScreenState = state;
    uint32_t wakeAt = 0;  // the tick before which the loop would sleep
    int changes = 0;
    for (int frame = 0; frame < 250 && ScreenState == state; ++frame) {
      Frame();
      const bool changed = !window->LastChanges().empty();
      changes += changed;
      if (changed) {
        EXPECT_GE(int32_t(GetTickCount() - wakeAt), 0)
            << "frame " << frame << " changed the picture in the loop's sleep";
      }
      const uint32_t quiet = form->QuietMs();
      wakeAt = GetTickCount() + quiet;
    }
    EXPECT_GE(changes, 1);
  }
  delete Game;
  Game = nullptr;
}

}  // namespace
