// The soak bot itself, internal to korvane-soak (Soak.h is what the tool's main sees): one
// object per run, holding the program it started, the player's hands, pilot and state of
// mind, and what the checks expect next. Run plays until the game time of the options has
// passed or the first breach; it returns the report, whose Failure names the seed, the frame
// and the breach. Everything runs on one thread, between the program's own frame steps.
// Its members are defined by concern:
// - SoakBot.cpp: the program's start and end, the message loop's pass with its checks after
//   each event and frame step (screen changes, saved settings, launches), and the run;
// - PlayerChoices.cpp: what the player does on each screen, and how a new game is played;
// - ScoreServerScript.cpp: the score server's answers, scripted before a result is sent, and
//   the check of the requests the program sent to it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BotRandom.h"
#include "Hands.h"
#include "Invariants.h"
#include "Pilot.h"
#include "SavedSettings.h"
#include "Soak.h"
#include "app/Main.h"
#include "gfx/DXCtrl.h"
#include "platform/Clock.h"
#include "platform/Types.h"
#include "platform/headless/HeadlessWindow.h"
#include "store/Settings.h"

class SoakBot {
 public:
  explicit SoakBot(const SoakOptions& options)
      : options_(options), rng_(options.Seed * 0x9E3779B97F4A7C15ull + 12345) {}
  ~SoakBot();
  SoakReport Run();

 private:
  // The program's life: started as a player starts it, ended by the exit question.
  void StartProgram();
  void EndProgram();
  // One pass of the message loop: this frame's input, the events, the idle frame step.
  void Frame();
  // Checks and bookkeeping after each event and after the frame step.
  void AfterStep(int32_t before);
  void CheckLaunches();
  void Fail(const std::string& what);

  // The player (PlayerChoices.cpp).
  void Decide();
  void Wild();
  void OnIntro();
  void OnMainMenu();
  void OnOptions();
  void OnButtonColumn(TDDBtnCollection& group, int goal);
  void OnHighScores();
  void OnHelp();
  void OnDialog(TDDTextBtnCollection& group, bool first, bool allowLetters);
  void OnExitQuestion();
  void OnClearQuestion();
  void OnNameEntry();
  void OnSendQuestion();
  void OnQuitQuestion();
  void OnPause();
  void OnGame();
  // A new game has begun: how carefully the player plays it, and whether and when they give up.
  void OnNewGame();
  void PointAt(const TRect& r);

  // The score server (ScoreServerScript.cpp): its answers for the submission under way, set
  // before the result goes out; then what the program asked of it and where it went after.
  void ScriptServer();
  void CheckSubmission();

  SoakOptions options_;
  SoakReport report_;
  BotRandom rng_;
  Hands hands_;
  Pilot pilot_;
  Invariants invariants_;
  std::filesystem::path folder_;
  std::unique_ptr<TForm1> form_;
  platform::HeadlessWindow* window_ = nullptr;
  platform::ManualClock* clock_ = nullptr;
  bool failed_ = false;

  uint32_t tick_ = 0;    // the clock between program runs
  uint64_t step_ = 0;    // 1/64 s steps of the clock so far
  uint64_t gameMs_ = 0;  // game time played
  uint32_t newGameSounds_ = 0;
  int pendingPresses_ = 0;  // key presses not yet read by the keyboard poll

  // What the next start must find: the settings and table saved at the last exit.
  std::optional<SavedSettings> expectAtStart_;

  // The score server's script for the submission under way.
  bool scripted_ = false, firstAnswers_ = false;
  std::string token_;
  std::array<THiScores, 10> tableBeforeClear_;

  // The player's state of mind.
  int wait_ = 0;   // frames before the next action on a menu screen
  int goal_ = -1;  // the entry the player is heading for
  bool pointerReady_ = false;
  int typed_ = 0, nameLength_ = 0;
  int pauseLeft_ = 0;
  int awayFrames_ = 0;  // frames the window stays without the focus
  bool awayMinimised_ = false;
  uint64_t quitAtMs_ = 0;  // game time at which the player gives up this game (0: never)
  bool quitting_ = false;
  int tiredAtLevel_ = 0;  // the level from which the careful player plays carelessly
  int32_t lastState_ = -1;
  uint64_t stateSince_ = 0;
  std::vector<int16_t> mix_;
};
