// The main window's life cycle, window events and frame step on the headless platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Main.h"
#include "app/ScreenState.h"
#include "audio/Music.h"
#include "game/Game.h"
#include "gfx/DXCtrl.h"
#include "gfx/Graphics.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/sound/ModulePlayer.h"
#include "store/Settings.h"
#include "support/FormFixture.h"
#include "support/TempDir.h"
#include "support/UnrestorableSurface.h"

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector, since the
// stream iterator then equals the end at once.
std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

using FrameStep = FormFixture;

// RenderFrame draws only once more than 5 ms have passed since the last drawn frame: after a draw
// at t, a call at t+5 draws nothing and one at t+6 draws.
TEST_F(FrameStep, FirstCallDrawsAndASecondWithinFiveMsLeavesTheTuneAlone) {
  const int presented = window->PresentCount();
  const uint32_t tune = TuneHandle;
  ASSERT_NE(tune, 0u) << "the menu tune plays from the start";
  form->RenderFrame();
  EXPECT_EQ(window->PresentCount(), presented + 1) << "the first call ever draws";

  clock->Advance(5);
  form->RenderFrame();
  EXPECT_EQ(window->PresentCount(), presented + 1) << "5 ms after the last frame: nothing drawn";
  // The tune check of every call, drawn or not, switches nothing: the tune plays on.
  EXPECT_EQ(TuneHandle, tune);
  EXPECT_TRUE(platform::GetSongInfo(tune).Playing);

  clock->Advance(1);
  form->RenderFrame();
  EXPECT_EQ(window->PresentCount(), presented + 2) << "6 ms after the last frame: drawn";
}

// The elapsed time is now minus FLastFrameEnd in 32-bit unsigned arithmetic: from 0xFFFFFFFE to 3
// is 5 ticks (no draw) and to 4 is 6 (draw), while 10 to 0xFFFFFFFF is 0xFFFFFFF5 ticks, far past
// the limit.
TEST_F(FrameStep, TickDifferencesAreUnsignedAcrossTheWrap) {
  struct Case {
    uint32_t lastFrameEnd, now;
    bool draws;
  } cases[] = {
      {0xFFFFFFFEu, 3u, false},  // 5 ms across the wrap
      {0xFFFFFFFEu, 4u, true},   // 6 ms across the wrap
      {0xFFFFFFF0u, 0xFFFFFFF5u, false},
      {10u, 0xFFFFFFFFu, true},  // a huge unsigned difference, not a negative one
  };
  // Each case sets both the last frame end and the clock, so no case depends on what the one
  // before drew.
  for (const Case& c : cases) {
    form->FLastFrameEnd = c.lastFrameEnd;
    clock->Set(c.now);
    const int before = window->PresentCount();
    form->RenderFrame();
    EXPECT_EQ(window->PresentCount() - before, c.draws ? 1 : 0)
        << "last " << c.lastFrameEnd << " now " << c.now;
    // A drawn frame records the current tick as the new last frame end, which the next call
    // measures from.
    if (c.draws) {
      EXPECT_EQ(form->FLastFrameEnd, c.now);
    }
  }
}

// The pixel planted on the back surface must be gone after the frame, and the window's picture
// must be the full 800 by 600 frame.
TEST_F(FrameStep, AFrameClearsTheBackSurfaceAndPresentsIt) {
  form->FBackSurface->SetPixel(10, 10, 0x00FFFFFF);
  form->RenderFrame();
  EXPECT_EQ(form->FBackSurface->Pixel(10, 10), 0u) << "each frame starts black";
  ASSERT_EQ(window->LastPicture().size(), 800u * 600u);
  // The picture is stored row by row, 800 values a row, so pixel (10, 10) sits at 10 * 800 + 10 =
  // 8010.
  EXPECT_EQ(window->LastPicture()[10 * 800 + 10], 0u);
}

// A lost primary that can be restored makes RenderFrame return 1 without reloading the pack, and
// the frame is presented although the back surface stays lost.
TEST_F(FrameStep, RestoredPrimaryWithAnUnclearableBackSurfaceReloadsNothingButPresents) {
  const platform::SurfacePtr image = GameImages[0];
  form->FPrimary->MarkLost();
  form->FBackSurface->MarkLost();  // only a rebuild re-creates the back surface
  const int presented = window->PresentCount();

  EXPECT_EQ(form->RenderFrame(), 1);
  EXPECT_FALSE(form->FPrimary->IsLost());
  EXPECT_EQ(GameImages[0], image) << "no pack image reloaded";
  EXPECT_EQ(window->PresentCount(), presented + 1) << "the frame is still presented";

  // The next frame tries again.
  clock->Advance(16);
  // The back surface is still lost, so this frame takes the same path and again returns 1.
  EXPECT_EQ(form->RenderFrame(), 1);
}

// When the primary cannot be restored, RenderFrame returns 0 and loads every pack image again, and
// the primary stays lost.
TEST_F(FrameStep, APrimaryThatCannotBeRestoredReloadsThePack) {
  form->FPrimary = std::make_shared<UnrestorableSurface>(800, 600);
  form->FPrimary->MarkLost();
  form->FBackSurface->MarkLost();
  const platform::SurfacePtr image = GameImages[0];
  EXPECT_EQ(form->RenderFrame(), 0);
  // The saved image must exist, or the inequality below would hold trivially.
  ASSERT_NE(image, nullptr);
  EXPECT_NE(GameImages[0], image) << "every pack image is loaded again";
  EXPECT_TRUE(form->FPrimary->IsLost());
}

using CloseRequest = FormFixture;

// Every state runs with AllowClose off and then on: refused states clear canClose and keep their
// screen whatever AllowClose is, the others switch to the exit question and leave canClose equal
// to AllowClose.
TEST_F(CloseRequest, RefusedDuringPlayAndItsDialogsElseAsksToExit) {
  struct Case {
    int32_t state;
    bool refuses;
  } cases[] = {{gsIntroDrop, true},    {gsIntroSplit, false},   {gsMainMenu, false},
               {gsPlaying, true},      {gsOptions, false},      {gsHighScores, false},
               {gsHelp1, false},       {gsHelp2, false},        {gsHelp3, false},
               {gsHelp4, false},       {gsHelp5, false},        {gsHelp6, false},
               {gsExitConfirm, false}, {gsClearConfirm, false}, {gsPaused, true},
               {gsEnterName, true},    {gsSendAsk, true},       {gsQuitGameConfirm, false},
               {gsSendFailed, false},  {gsSending, false}};
  for (bool allow : {false, true}) {
    for (const Case& c : cases) {
      ScreenState = c.state;
      AllowClose = allow;
      // canClose starts true so that a refusal shows as a change to false.
      bool canClose = true;
      form->FormCloseQuery(canClose);
      if (c.refuses) {
        EXPECT_FALSE(canClose) << "state " << c.state;
        EXPECT_EQ(ScreenState, c.state) << "state " << c.state;
      } else {
        EXPECT_EQ(canClose, allow) << "state " << c.state;
        EXPECT_EQ(ScreenState, gsExitConfirm) << "state " << c.state;
      }
    }
  }
}

// The first request only brings up the exit question; once AllowClose is set, the same event ends
// the program and closes the window.
TEST_F(CloseRequest, TheWindowClosesOnlyWhenTheExitIsAllowed) {
  ScreenState = gsMainMenu;
  form->Dispatch({platform::EventType::CloseRequest});
  EXPECT_FALSE(form->Terminated);
  EXPECT_EQ(ScreenState, gsExitConfirm);
  AllowClose = true;
  form->Dispatch({platform::EventType::CloseRequest});
  EXPECT_TRUE(form->Terminated);
  EXPECT_FALSE(window->IsOpen());
}

using WindowEvents = FormFixture;

// Only a display that is both ready and windowed refuses the resize; a display that is not ready
// or is full screen leaves resize true.
TEST_F(WindowEvents, ResizeIsRefusedOnlyForAReadyWindowedDisplay) {
  struct Case {
    bool ready, windowed, resize;
  } cases[] = {{true, true, false}, {true, false, true}, {false, true, true}, {false, false, true}};
  for (const Case& c : cases) {
    form->FDisplayReady = c.ready;
    Options.Windowed = c.windowed;
    int w = 1024, h = 768;
    bool resize = true;
    form->FormCanResize(w, h, resize);
    EXPECT_EQ(resize, c.resize) << c.ready << c.windowed;
  }
}

TEST_F(WindowEvents, MaximiseSwitchesToFullScreenAndOtherCommandsPassThrough) {
  ASSERT_TRUE(Options.Windowed);
  EXPECT_FALSE(form->HandleSysCommand(0xF020));  // minimise: default processing
  EXPECT_TRUE(Options.Windowed);
  EXPECT_FALSE(window->IsFullscreen());

  // SC_MAXIMIZE is handled here (true) and turns the display to full screen at 800 by 600 with 32
  // bits per pixel, ready to draw.
  EXPECT_TRUE(form->HandleSysCommand(SC_MAXIMIZE));
  EXPECT_FALSE(Options.Windowed);
  EXPECT_TRUE(window->IsFullscreen());
  EXPECT_TRUE(form->FDirectDraw->Fullscreen());
  EXPECT_EQ(form->FDirectDraw->ModeWidth(), 800);
  EXPECT_EQ(form->FDirectDraw->ModeHeight(), 600);
  EXPECT_EQ(form->FDirectDraw->ModeBpp(), 32);
  EXPECT_TRUE(form->FDisplayReady);
}

// In a window the display keeps the desktop's 1920 by 1080 mode and the 800 by 600 window is
// centred on it: 1920 / 2 - 400 = 560, 1080 / 2 - 300 = 240.
TEST_F(WindowEvents, WindowedDisplayIsCentredOnTheDesktopModeAt32Bits) {
  EXPECT_EQ(form->FDirectDraw->ModeWidth(), 1920);
  EXPECT_EQ(form->FDirectDraw->ModeHeight(), 1080);
  EXPECT_EQ(form->FDirectDraw->ModeBpp(), 32);
  EXPECT_EQ(window->Position(), (TPoint{1920 / 2 - 400, 1080 / 2 - 300}));
  // ClientArea stays in client coordinates, while ClientAreaOnScreen is the same rectangle shifted
  // to where the client origin lands on screen.
  EXPECT_EQ(ClientArea, (TRect{0, 0, 800, 600}));
  const TPoint origin = window->ClientToScreen({0, 0});
  EXPECT_EQ(ClientAreaOnScreen, (TRect{origin.X, origin.Y, origin.X + 800, origin.Y + 600}));

  // Moving the window moves the client rectangle with it.
  window->SetPosition(100, 50);
  // The position change reaches the form through this Move event, after which the on-screen
  // rectangle follows the new client origin.
  form->Dispatch({platform::EventType::Move});
  const TPoint moved = window->ClientToScreen({0, 0});
  EXPECT_EQ(ClientAreaOnScreen, (TRect{moved.X, moved.Y, moved.X + 800, moved.Y + 600}));
}

// Switching to full screen arms SkipMinimize, so the first deactivation only clears it and drops
// the ready display and mouse driving; activation brings both back with the keyboard, and the
// second deactivation minimises and releases the keyboard.
TEST_F(WindowEvents, FullScreenDeactivationMinimisesFromTheSecondTimeAndRestoreRebuilds) {
  form->SetWindowed(false);
  ASSERT_TRUE(SkipMinimize);

  form->ApplicationEvents1Deactivate();
  EXPECT_EQ(window->MinimizeCount(), 0) << "the first deactivation after the start";
  EXPECT_FALSE(SkipMinimize);
  EXPECT_FALSE(form->FDisplayReady);
  EXPECT_FALSE(form->FMouseDriven);

  form->ApplicationEvents1Activate();
  EXPECT_TRUE(form->FDisplayReady);
  EXPECT_TRUE(form->FMouseDriven);
  EXPECT_TRUE(form->FKeyboard->Acquired());

  form->ApplicationEvents1Deactivate();
  EXPECT_EQ(window->MinimizeCount(), 1);
  EXPECT_FALSE(form->FKeyboard->Acquired());

  // Restoring the minimised full screen rebuilds the display, so the back surface is a new object
  // and the window is shown once more.
  const platform::Surface* back = form->FBackSurface.get();
  const int shown = window->ShowCount();
  form->ApplicationEvents1Restore();
  EXPECT_NE(form->FBackSurface.get(), back) << "restore rebuilds the display";
  EXPECT_EQ(window->ShowCount(), shown + 1);
  EXPECT_TRUE(form->FDisplayReady);
  EXPECT_TRUE(window->IsFullscreen());
}

// A windowed deactivation does not minimise: it saves the window rectangle for the restore and
// arms SkipMinimize.
TEST_F(WindowEvents, AWindowedDeactivationArmsTheSkipAndRestoreMovesTheWindowBack) {
  SkipMinimize = false;
  window->SetPosition(300, 200);
  const TRect rect = window->GetWindowRect();
  form->ApplicationEvents1Deactivate();
  EXPECT_EQ(SavedWindowPos, rect);
  EXPECT_TRUE(SkipMinimize);
  EXPECT_EQ(window->MinimizeCount(), 0);

  // The window is moved away so that the restore has to put it back at the saved position, while
  // keeping the surfaces.
  window->SetPosition(0, 0);
  const platform::Surface* back = form->FBackSurface.get();
  form->ApplicationEvents1Restore();
  EXPECT_EQ(window->Position(), (TPoint{300, 200}));
  EXPECT_EQ(form->FBackSurface.get(), back) << "a windowed restore does not rebuild";

  // After the windowed deactivation the next full-screen one does not minimise.
  form->SetWindowed(false);
  // This full-screen deactivation comes after the windowed one and does not minimise.
  form->ApplicationEvents1Deactivate();
  EXPECT_EQ(window->MinimizeCount(), 0);
}

// SetWindowed replaces the snapshot and back surface objects but keeps the screen state and the
// same game object, so a game survives the switch either way.
TEST_F(WindowEvents, AModeSwitchKeepsTheGameAndGivesFreshSurfaces) {
  Game = new TGame;
  TGame* const game = Game;
  ScreenState = gsPlaying;
  const platform::Surface* snapshot = form->FSnapshot.get();
  const platform::Surface* back = form->FBackSurface.get();

  form->SetWindowed(false);
  EXPECT_EQ(ScreenState, gsPlaying);
  EXPECT_EQ(Game, game);
  EXPECT_NE(form->FSnapshot.get(), snapshot);
  EXPECT_NE(form->FBackSurface.get(), back);
  EXPECT_FALSE(window->Sizeable()) << "no border in full screen";

  form->SetWindowed(true);
  EXPECT_EQ(ScreenState, gsPlaying);
  EXPECT_EQ(Game, game);
  EXPECT_TRUE(window->Sizeable());
  EXPECT_FALSE(window->IsFullscreen());
  EXPECT_EQ(form->FDirectDraw->ModeWidth(), 1920) << "back to the recorded desktop mode";
}

// Runs the test's current folder elsewhere for the life of the object.
class InFolder {
 public:
  // saved_ is filled in the initialiser list, before the folder changes, so the destructor has the
  // earlier folder to go back to.
  explicit InFolder(const std::filesystem::path& folder) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  // Going back on destruction restores the folder even when a failed ASSERT leaves the test early.
  ~InFolder() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

// In an empty folder every display rebuild fails to open Data/Data.pp; each of the four events
// must report that on stderr, reach the intended mode and still leave a ready display with a back
// surface.
TEST_F(WindowEvents, APackThatGoesMissingIsReportedOnEveryLaterRebuildAndTheProgramGoesOn) {
  using platform::EventType;
  const auto empty = std::filesystem::path(testing::TempDir()) / "korvane_no_pack";
  std::filesystem::create_directories(empty);
  InFolder away(empty);
  struct Case {
    const char* what;
    platform::Event event;
    bool windowedAfter;
  } cases[] = {
      {"Alt+Enter to full screen",
       {.Type = EventType::KeyDown, .VirtualKey = 13, .Alt = true},
       false},
      {"restore of the minimised full screen", {.Type = EventType::Restore}, false},
      {"Alt+Enter back to the window",
       {.Type = EventType::KeyDown, .VirtualKey = 13, .Alt = true},
       true},
      {"maximise", {.Type = EventType::Maximize}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stderr is captured per case so each event's message is checked on its own.
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(form->Dispatch(c.event));
    const std::string err = testing::internal::GetCapturedStderr();
    // Exactly one line per event, naming the pack's relative path and the system's reason.
    EXPECT_EQ(err,
              "korvane: Data/Data.pp: cannot open the picture pack (No such file or directory)\n");
    // The cases run in order, each from the mode the one before left: window to full screen,
    // minimised full screen restored, back to the window, then maximised to full screen.
    EXPECT_EQ(Options.Windowed, c.windowedAfter);
    EXPECT_EQ(window->IsFullscreen(), !c.windowedAfter);
    EXPECT_TRUE(form->FDisplayReady) << "the display is built; only its pictures are missing";
    ASSERT_TRUE(form->FBackSurface);
  }
  // The frame step goes on with what it has.
  clock->Advance(16);
  EXPECT_NO_THROW(form->RenderFrame());
}

// TakeSnapshot copies the back surface pixel for pixel into FSnapshot, so the planted value
// reappears there.
TEST_F(WindowEvents, TheSnapshotCopiesTheLastPresentedFrame) {
  form->FBackSurface->SetPixel(5, 7, 0x00123456);
  form->TakeSnapshot();
  EXPECT_EQ(form->FSnapshot->Pixel(5, 7), 0x00123456u);
}

// Builds the form without the fixture so its destruction can be observed: Game must be deleted and
// nulled, every MenuImages slot emptied, and the weak pointers expire only once every owner of
// those surfaces is gone.
TEST(Shutdown, DestroyReleasesTheGameAndEverySurface) {
  platform::UseHeadlessPlatform();
  ResetProgramState();
  TempDir folder;
  // The settings file goes to a temporary folder so that the start writes no Config.cfg into the
  // working folder.
  SettingsFileName = folder / "Config.cfg";
  platform::HeadlessWindow& window = *platform::Headless();
  auto form = std::make_unique<TForm1>(window);
  Form1 = form.get();
  form->FormCreate();
  Game = new TGame;
  std::weak_ptr<platform::Surface> back = form->FBackSurface;
  std::weak_ptr<platform::Surface> image = GameImages[0];
  form.reset();
  Form1 = nullptr;
  EXPECT_EQ(Game, nullptr);
  EXPECT_TRUE(back.expired());
  EXPECT_TRUE(image.expired());
  for (const auto& slot : MenuImages) EXPECT_EQ(slot, nullptr);
  SettingsFileName = "Config.cfg";
}

// A window whose event queue fails at one read, as a fault in an event or a frame would.
class FailingWindow : public platform::HeadlessWindow {
 public:
  // failAt counts reads from 1; with 0 no read ever matches, since polls_ is already 1 at the
  // first read.
  explicit FailingWindow(int failAt) : failAt_(failAt) {}
  bool PollEvent(platform::Event& e) override {
    // The failAt-th read throws instead of reading; every other read passes through to the
    // headless queue.
    if (++polls_ == failAt_) throw std::runtime_error("the frame failed");
    return HeadlessWindow::PollEvent(e);
  }

 private:
  int failAt_, polls_ = 0;
};

// RunMessageLoop returns 0 after the window closes and 1 after an exception, writing the
// exception's text to stderr after "korvane: "; in neither case does it write the settings file.
TEST(MessageLoop, ItEndsWhenTheWindowClosesOrWithOneLineOnAnError) {
  struct Case {
    const char* what;
    int failAt;  // the read of the event queue that fails; 0: none
    int status;
    const char* err;
  } cases[] = {
      {"the exit question answered", 0, 0, ""},
      {"an error in the third round", 3, 1, "korvane: the frame failed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::UseHeadlessPlatform();
    ResetProgramState();
    TempDir folder;
    SettingsFileName = folder / "Config.cfg";
    FailingWindow window(c.failAt);
    std::string error;
    window.Open("Korvane", 800, 600, error);
    auto form = std::make_unique<TForm1>(window);
    Form1 = form.get();
    form->FormCreate();
    ScreenState = gsMainMenu;
    const std::vector<uint8_t> saved = FileBytes(SettingsFileName);
    // FormCreate in the empty folder writes the default settings, 144 bytes, which are kept for
    // the final comparison.
    ASSERT_EQ(saved.size(), 144u) << "the first start writes the default file";
    Options.MusicOn = !Options.MusicOn;  // a change in memory that a save would write
    if (!c.failAt) {
      // Three mouse moves give the loop rounds to run before the allowed close request ends it.
      for (int i = 0; i < 3; ++i)
        window.Push({.Type = platform::EventType::MouseMove, .X = 1, .Y = 1});
      AllowClose = true;
      window.Push({.Type = platform::EventType::CloseRequest});
    }
    testing::internal::CaptureStderr();
    // In the failing case the third read of the event queue throws, and the loop turns that into
    // status 1.
    const int status = RunMessageLoop(*form, window, *platform::HeadlessClock());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(FileBytes(SettingsFileName), saved) << "the loop itself writes no settings";
    form.reset();
    Form1 = nullptr;
    SettingsFileName = "Config.cfg";
  }
}

}  // namespace

namespace {

using DisplayKey = FormFixture;

// Alt+Enter arriving as a window event goes to full screen, sleeping 300 ms on the clock,
// reacquiring the keyboard and unchecking the options' first toggle where it exists; FormKeyDown
// with the same key and Alt comes back to the window.
TEST_F(DisplayKey, AltEnterSwitchesTheModeBothWaysAndLetsTheKeyboardGoMeanwhile) {
  form->ApplicationEvents1Activate();
  const uint64_t slept = clock->TotalSlept();
  uint16_t key = 13;
  form->Dispatch({.Type = platform::EventType::KeyDown, .VirtualKey = 13, .Alt = true});
  EXPECT_FALSE(Options.Windowed);
  EXPECT_TRUE(window->IsFullscreen());
  // OptionButtons may be null when the options screen has not been built, so only an existing
  // first toggle is checked.
  EXPECT_TRUE(OptionButtons == nullptr || !OptionButtons->Toggles[0]->Checked);
  EXPECT_EQ(clock->TotalSlept() - slept, 300u) << "two waits of 150 ms";
  EXPECT_TRUE(form->FKeyboard->Acquired());

  form->FormKeyDown(key, true);
  EXPECT_TRUE(Options.Windowed);
  EXPECT_FALSE(window->IsFullscreen());
}

// Alt with any other key still costs the 300 ms wait but switches nothing; without Alt, Enter or
// another key neither waits nor switches, and the keyboard stays acquired throughout.
TEST_F(DisplayKey, OtherKeysOnlyWaitWithAltAndDoNothingWithout) {
  form->ApplicationEvents1Activate();
  struct Case {
    uint16_t key;
    bool alt;
    uint64_t waited;
  } cases[] = {{13, false, 0}, {'A', true, 300}, {'A', false, 0}, {0x73, true, 300}};
  // Each case measures only its own sleep, as the difference in the clock's running total.
  for (const Case& c : cases) {
    const uint64_t slept = clock->TotalSlept();
    uint16_t key = c.key;
    form->FormKeyDown(key, c.alt);
    EXPECT_TRUE(Options.Windowed) << c.key;
    EXPECT_EQ(clock->TotalSlept() - slept, c.waited) << c.key;
    EXPECT_TRUE(form->FKeyboard->Acquired()) << c.key;
  }
}

}  // namespace
