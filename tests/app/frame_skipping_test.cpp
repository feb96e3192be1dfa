// Skipping the work whose result is on screen already changes nothing the player sees: a
// player's whole session - the intro, every menu screen, the help pages, the high scores
// and their dialog, the options with a display switch there and back, a game played with
// keys held, its pause (by key and by losing the focus), its "Exit game?" question, a
// display switch in the middle of it, the game over, the name entry, the sending that finds
// no server - is played twice on the headless platform, with frame skipping off and on.
// Every presented picture of the one is the picture of the other, byte for byte, frame by
// frame; and with skipping on, a screen that stands still costs no drawing at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "app/Main.h"
#include "app/ScreenState.h"
#include "game/Game.h"
#include "game/Random.h"
#include "platform/Platform.h"
#include "platform/ScanCodes.h"
#include "platform/headless/HeadlessWindow.h"
#include "store/Settings.h"
#include "support/TempDir.h"

namespace {

// What the window showed after one turn of the message loop.
struct Shown {
  int32_t State;
  size_t Picture;  // hash of the presented picture's bytes
  int Presents;
  bool operator==(const Shown&) const = default;
};

// A fresh program on the headless platform, driven as the message loop drives it: window
// events first, then the idle handler (frame step, keyboard poll), the clock moving on by
// 15 or 16 ms a turn like the real tick.
class Player {
 public:
  Player() {
    // The process is set up as the program sets up its own.
    SetUpProgramMemory();
    platform::UseHeadlessPlatform();
    ResetProgramState();
    SettingsFileName = folder_ / "Config.cfg";
    window_ = platform::Headless();
    clock_ = platform::HeadlessClock();
    clock_->Set(100000);
    window_->SetDesktopSize(1920, 1080);
    std::string error;
    window_->Open("Korvane", 800, 600, error);
    form_ = std::make_unique<TForm1>(*window_);
    Form1 = form_.get();
    form_->FormCreate();
    Send({.Type = platform::EventType::Activate});
  }
  ~Player() {
    form_.reset();
    Form1 = nullptr;
    SettingsFileName = "Config.cfg";
  }

  TForm1& Form() { return *form_; }
  const std::vector<Shown>& Record() const { return shown_; }
  const std::vector<int>& Unchanged() const { return unchanged_; }

  void Send(const platform::Event& e) { form_->Dispatch(e); }
  void Turns(int n) {
    for (int i = 0; i < n; ++i) {
      clock_->Advance(turn_++ % 4 == 3 ? 15 : 16);
      const uint64_t version = form_->FBackSurface ? form_->FBackSurface->Version() : 0;
      bool done = true;
      form_->ApplicationEvents1Idle(done);
      const std::vector<uint32_t>& picture = window_->LastPicture();
      const std::string_view bytes(reinterpret_cast<const char*>(picture.data()),
                                   picture.size() * 4);
      shown_.push_back(
          {ScreenState, std::hash<std::string_view>{}(bytes), window_->PresentCount()});
      // Turns on which nothing was drawn on the back surface and nothing handed on.
      if (form_->FBackSurface && form_->FBackSurface->Version() == version &&
          window_->LastChanges().empty())
        unchanged_.push_back(int(shown_.size()) - 1);
    }
  }
  void Key(uint8_t code, bool alt = false) {
    Send({.Type = platform::EventType::KeyDown, .ScanCode = code, .Alt = alt});
    Send({.Type = platform::EventType::KeyUp, .ScanCode = code});
    Turns(1);
  }
  void Hold(uint8_t code) { Send({.Type = platform::EventType::KeyDown, .ScanCode = code}); }
  void Release(uint8_t code) { Send({.Type = platform::EventType::KeyUp, .ScanCode = code}); }
  void MoveTo(int x, int y) { Send({.Type = platform::EventType::MouseMove, .X = x, .Y = y}); }
  // The pointer goes there, a turn lets the highlight follow, then the left button.
  void Click(int x, int y) {
    MoveTo(x, y);
    Turns(1);
    Send({.Type = platform::EventType::MouseDown, .X = x, .Y = y, .Button = 1});
    Send({.Type = platform::EventType::MouseUp, .X = x, .Y = y, .Button = 1});
    Turns(1);
  }

 private:
  TempDir folder_;
  platform::HeadlessWindow* window_ = nullptr;
  platform::ManualClock* clock_ = nullptr;
  std::unique_ptr<TForm1> form_;
  std::vector<Shown> shown_;
  std::vector<int> unchanged_;
  int turn_ = 0;
};

// The session. Turns the main menu stands still are marked in menuStill.
void PlaySession(Player& p, std::vector<int>& menuStill) {
  p.Turns(240);  // the intro: the words fall, wait, part, wait
  EXPECT_EQ(ScreenState, gsMainMenu);
  p.MoveTo(300, 250);  // over "Options", then "High scores": the highlight follows
  p.Turns(5);
  p.MoveTo(350, 308);
  p.Turns(5);
  p.MoveTo(700, 100);  // the pointer rests outside the entries
  const size_t before = p.Record().size();
  p.Turns(12);
  for (size_t i = before + 2; i < p.Record().size(); ++i) menuStill.push_back(int(i));

  p.Click(300, 250);  // Options
  p.Turns(10);
  p.Click(266, 305);  // music off
  p.Click(275, 375);  // sound off
  p.Click(400, 437);  // the text field: type into it
  p.Key(DIK_A);
  p.Key(DIK_B);
  p.Turns(25);        // the caret blinks
  p.Click(457, 235);  // full screen: the display is built again
  p.Turns(10);
  p.Click(269, 236);  // and windowed
  p.Turns(10);
  p.Click(81, 570);  // Back
  p.Turns(5);

  p.Click(350, 308);  // High scores
  p.Turns(10);
  p.Click(468, 535);  // Clear...
  p.Turns(10);
  p.Key(DIK_RIGHT);  // ...Cancel
  p.Key(DIK_RETURN);
  p.Turns(5);
  p.Key(DIK_ESCAPE);
  p.Turns(5);

  p.Click(270, 366);  // Help, then its five other pages
  for (int page = 0; page < 5; ++page) {
    p.Turns(8);
    p.Click(506, 521);
  }
  p.Turns(8);
  p.Key(DIK_ESCAPE);
  p.Turns(5);

  p.Key(DIK_ESCAPE);  // "Exit game?" - No
  p.Turns(10);
  p.Key(DIK_N);
  p.Turns(5);

  // New game: the game seeds its dice from the real clock; both plays use the same seed.
  p.MoveTo(365, 190);
  p.Turns(1);
  p.Send({.Type = platform::EventType::MouseDown, .X = 365, .Y = 190, .Button = 1});
  p.Send({.Type = platform::EventType::MouseUp, .X = 365, .Y = 190, .Button = 1});
  ASSERT_EQ(ScreenState, gsPlaying);
  SeedRandom(7);
  p.Turns(200);          // sail-in and banner
  p.Hold(DIK_RCONTROL);  // fire, turn the gun, sail left, then right
  p.Hold(DIK_UP);
  p.Hold(DIK_LEFT);
  p.Turns(120);
  p.Release(DIK_LEFT);
  p.Hold(DIK_RIGHT);
  p.Turns(120);
  p.Key(DIK_SPACE);  // the next weapon
  p.Turns(60);
  p.Release(DIK_UP);
  p.Hold(DIK_DOWN);
  p.Turns(60);
  p.Key(DIK_P);  // pause and back
  p.Turns(15);
  p.Key(DIK_P);
  p.Turns(30);
  p.Key(DIK_ESCAPE);  // "Exit game?" - No
  p.Turns(15);
  p.Key(DIK_N);
  p.Turns(30);
  p.Send({.Type = platform::EventType::Deactivate});  // the focus goes: the game pauses
  p.Turns(10);
  p.Send({.Type = platform::EventType::Activate});
  p.Turns(5);
  p.Key(DIK_P);
  p.Turns(20);
  p.Send({.Type = platform::EventType::Expose});
  p.Turns(5);
  p.Key(DIK_RETURN, true);  // Alt+Enter: full screen in the middle of the game, and back
  p.Turns(30);
  p.Key(DIK_RETURN, true);
  p.Turns(60);
  for (uint8_t k : {DIK_RCONTROL, DIK_DOWN, DIK_RIGHT}) p.Release(k);

  // The game ends with a result for the table.
  if (Game) Game->Score = 987654;
  p.Key(DIK_ESCAPE);
  p.Turns(5);
  p.Key(DIK_Y);
  p.Turns(280);  // "Game Over", then the name entry
  EXPECT_EQ(ScreenState, gsEnterName);
  p.Key(DIK_A);
  p.Key(DIK_N);
  p.Turns(30);
  p.Key(DIK_LEFT);  // Ok
  p.Key(DIK_RETURN);
  p.Turns(10);
  EXPECT_EQ(ScreenState, gsSendAsk);
  p.Key(DIK_LEFT);  // Yes: "Please wait...", and no server answers
  p.Key(DIK_RETURN);
  p.Turns(10);
  EXPECT_EQ(ScreenState, gsSendFailed);
  p.Key(DIK_N);
  p.Turns(10);
}

struct SkippingSwitch {
  explicit SkippingSwitch(bool on) { platform::SetFrameSkipping(on); }
  ~SkippingSwitch() { platform::SetFrameSkipping(true); }
};

}  // namespace

TEST(FrameSkipping, EveryScreenShowsTheSamePicturesFrameByFrame) {
  std::vector<Shown> off, on;
  std::vector<int> stillOff, stillOn, unchangedOff, unchangedOn;
  {
    SkippingSwitch skipping(false);
    Player p;
    PlaySession(p, stillOff);
    off = p.Record();
    unchangedOff = p.Unchanged();
  }
  {
    SkippingSwitch skipping(true);
    Player p;
    PlaySession(p, stillOn);
    on = p.Record();
    unchangedOn = p.Unchanged();
  }
  ASSERT_EQ(off.size(), on.size());
  for (size_t i = 0; i < off.size(); ++i) {
    ASSERT_EQ(on[i].State, off[i].State) << "turn " << i;
    ASSERT_EQ(on[i].Presents, off[i].Presents) << "turn " << i;
    ASSERT_EQ(on[i].Picture, off[i].Picture) << "turn " << i << ", screen " << on[i].State;
  }

  // The session passes every screen.
  std::set<int32_t> screens;
  for (const Shown& s : on) screens.insert(s.State);
  for (int32_t state :
       {gsIntroDrop, gsIntroSplit, gsMainMenu, gsOptions, gsHighScores, gsClearConfirm, gsHelp1,
        gsHelp2, gsHelp3, gsHelp4, gsHelp5, gsHelp6, gsExitConfirm, gsPlaying, gsPaused,
        gsQuitGameConfirm, gsEnterName, gsSendAsk, gsSendFailed})
    EXPECT_TRUE(screens.count(state)) << "screen " << state << " never shown";

  // Skipping on: the main menu standing still draws and hands on nothing; off, every frame
  // is drawn again.
  ASSERT_FALSE(stillOn.empty());
  for (int turn : stillOn)
    EXPECT_TRUE(std::binary_search(unchangedOn.begin(), unchangedOn.end(), turn))
        << "turn " << turn << " on the still main menu drew or handed on something";
  for (int turn : stillOff)
    EXPECT_FALSE(std::binary_search(unchangedOff.begin(), unchangedOff.end(), turn))
        << "turn " << turn;
  // Over the whole session most turns with skipping on cost no drawing.
  EXPECT_GT(unchangedOn.size(), on.size() / 3);
}
