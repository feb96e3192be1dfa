#include "SoakBot.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "BotRandom.h"
#include "BuildConfig.h"
#include "Hands.h"
#include "Invariants.h"
#include "Pilot.h"
#include "app/GoToLink.h"
#include "app/Main.h"
#include "app/ScreenState.h"
#include "app/Screens.h"
#include "audio/Sound.h"
#include "game/Game.h"
#include "game/Random.h"
#include "gfx/DXCtrl.h"
#include "platform/Http.h"
#include "platform/Platform.h"
#include "platform/Shell.h"
#include "platform/headless/HeadlessHttp.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/sound/SoundDevice.h"
#include "store/ScoreCode.h"
#include "store/Settings.h"
#include "store/Submit.h"

namespace {

constexpr int kNewGameSound = 1;  // the sound the New game command plays, and only it

// What the settings file holds, read here by the file's own rules (not by the program's
// reader, so that a fault in either shows).
struct SavedSettings {
  bool Windowed = true, MusicOn = true, SoundOn = true;
  std::string AddText;
  std::array<THiScores, 10> Table;
};

bool SameEntry(const THiScores& a, const THiScores& b) {
  return a.Name == b.Name && a.Score == b.Score;
}

bool SameTable(const std::array<THiScores, 10>& a, const std::array<THiScores, 10>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), SameEntry);
}

bool operator==(const SavedSettings& a, const SavedSettings& b) {
  return a.Windowed == b.Windowed && a.MusicOn == b.MusicOn && a.SoundOn == b.SoundOn &&
         a.AddText == b.AddText && SameTable(a.Table, b.Table);
}

SavedSettings DefaultSettings() {
  SavedSettings s;
  for (int i = 0; i < 10; ++i) s.Table[size_t(i)] = {"Anonymous", (10 - i) * 100};
  return s;
}

SavedSettings SettingsInMemory() {
  SavedSettings s;
  s.Windowed = Options.Windowed;
  s.MusicOn = Options.MusicOn;
  s.SoundOn = Options.SoundOn;
  s.AddText = OptionButtons ? OptionButtons->Edit->Text : Options.AddText;
  s.Table = HiScoreTable;
  return s;
}

std::optional<SavedSettings> ReadSettingsFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t pos = 0;
  SavedSettings s;
  const auto flag = [&](bool& v) {
    if (pos >= b.size()) return false;
    v = b[pos++] == 1;
    return true;
  };
  const auto text = [&](std::string& v) {
    if (pos >= b.size() || pos + 1 + b[pos] > b.size()) return false;
    const size_t n = b[pos++];
    v.clear();
    for (size_t i = 0; i < n; ++i) v += char(~b[pos++]);
    return true;
  };
  const auto number = [&](int32_t& v) {
    if (pos + 4 > b.size()) return false;
    v = int32_t(uint32_t(b[pos]) | uint32_t(b[pos + 1]) << 8 | uint32_t(b[pos + 2]) << 16 |
                uint32_t(b[pos + 3]) << 24);
    pos += 4;
    return true;
  };
  if (!flag(s.Windowed) || !flag(s.MusicOn) || !flag(s.SoundOn) || !text(s.AddText))
    return std::nullopt;
  for (THiScores& e : s.Table)
    if (!text(e.Name) || !number(e.Score)) return std::nullopt;
  return s;
}

std::string Describe(const SavedSettings& s) {
  std::string d = std::string("windowed ") + (s.Windowed ? "1" : "0") + ", music " +
                  (s.MusicOn ? "1" : "0") + ", sound " + (s.SoundOn ? "1" : "0") + ", text \"" +
                  s.AddText + "\", table";
  for (const THiScores& e : s.Table) d += " " + e.Name + ":" + std::to_string(e.Score);
  return d;
}

// Bytes the program holds on the heap now (what the allocator has handed out and not
// had back), in megabytes.
double HeapMegabytes() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A point strictly inside a rectangle (the pointer tests are strict on every side).
void PointIn(BotRandom& rng, const TRect& r, int& x, int& y) {
  x = rng.Range(r.Left + 1, std::max(r.Left + 1, r.Right - 1));
  y = rng.Range(r.Top + 1, std::max(r.Top + 1, r.Bottom - 1));
}

// The version reply of a score server: fields separated by "|", the fifth one the token.
std::string VersionReply(BotRandom& rng, std::string& token) {
  const int fields = rng.Pick({1, 1, 6, 1}) == 2 ? 6 : rng.Range(0, 8);
  std::string reply;
  token.clear();
  for (int i = 0; i < fields; ++i) {
    std::string field;
    const int length = rng.Range(0, 12);
    for (int c = 0; c < length; ++c) {
      // Any byte but the separator, now and then outside plain ASCII.
      char ch = rng.Chance(0.1) ? char(rng.Range(1, 255)) : char(rng.Range('0', 'z'));
      if (ch == '|') ch = 'x';
      field += ch;
    }
    if (i == 4 && fields > 5) token = field;
    reply += field;
    if (i + 1 < fields) reply += '|';
  }
  return reply;
}

std::string ExpectedResult(const std::string& name, int32_t score, const std::string& token,
                           const std::string& add) {
  std::string text = "type=0|name=" + name + "|score=" + std::to_string(score) +
                     "|key=" + std::string(1, KORVANE_SCORE_KEY) + "|p=" + token + "|add=" + add +
                     "|z=";
  while (text.size() % 5 != 0) text += '0';
  return text;
}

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
  void CheckSubmission();
  void CheckLaunches();
  void Fail(const std::string& what);

  // The player.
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
  void PointAt(const TRect& r);
  void ScriptServer();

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

SoakBot::~SoakBot() {
  form_.reset();
  Form1 = nullptr;
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

void SoakBot::Fail(const std::string& what) {
  if (failed_) return;
  failed_ = true;
  report_.Ok = false;
  char where[160];
  std::snprintf(where, sizeof where, "seed %llu, frame %llu (%.1f s of game time, screen %d): ",
                static_cast<unsigned long long>(options_.Seed),
                static_cast<unsigned long long>(report_.Frames), double(gameMs_) / 1000.0,
                int(ScreenState));
  report_.Failure = where + what;
}

void SoakBot::StartProgram() {
  // A fresh process: the program's globals as at start, a new window and input, the same
  // folder with its Config.cfg, and a clock that goes on from where it was.
  platform::UseHeadlessPlatform();
  window_ = platform::Headless();
  clock_ = platform::HeadlessClock();
  clock_->Set(tick_);
  ResetProgramState();
  SettingsFileName = (folder_ / "Config.cfg").string();
  window_->SetDesktopSize(1920, 1080);
  std::string error;
  window_->Open("Korvane", 800, 600, error);
  hands_.Attach(window_);
  form_ = std::make_unique<TForm1>(*window_);
  Form1 = form_.get();
  form_->FormCreate();
  window_->Show();
  hands_.Send(platform::EventType::Activate);
  ++report_.Starts;
  newGameSounds_ = SoundPlayCount(kNewGameSound);
  invariants_.ProgramStarted();
  pendingPresses_ = 0;
  awayFrames_ = 0;
  wait_ = rng_.Range(0, 3) == 0 ? rng_.Range(0, 500) : rng_.Range(5, 80);
  goal_ = -1;
  lastState_ = -1;

  if (expectAtStart_) {
    const SavedSettings found = SettingsInMemory();
    if (!(found == *expectAtStart_))
      Fail("the start found " + Describe(found) + "; the last exit left " +
           Describe(*expectAtStart_));
  }
}

void SoakBot::EndProgram() {
  // The message loop has ended: the companion files, then the window goes.
  RunLinkedFile("ormigo.exe");
  RunLinkedFile("Play.url");
  CheckLaunches();
  const SavedSettings atExit = SettingsInMemory();
  tick_ = clock_->TickCount();
  form_.reset();
  Form1 = nullptr;

  const std::string file = SettingsFileName;
  const std::optional<SavedSettings> saved = ReadSettingsFile(file);
  if (!saved || !(*saved == atExit))
    Fail("the exit question's Yes saved " +
         (saved ? Describe(*saved) : std::string("no readable file")) + " instead of " +
         Describe(atExit));
  expectAtStart_ = atExit;

  // Between runs the player now and then loses or damages the file.
  switch (rng_.Pick({90, 5, 5})) {
    case 1:
      std::filesystem::remove(file);
      expectAtStart_ = DefaultSettings();
      break;
    case 2: {
      const auto size = std::filesystem::file_size(file);
      std::filesystem::resize_file(file, uintmax_t(rng_.Range(0, int(size))));
      expectAtStart_.reset();  // what is left of it decides
      break;
    }
    default: break;
  }
}

// ---------------------------------------------------------------------------------------
// The message loop

void SoakBot::Frame() {
  Decide();
  // Every pass of the loop shows a new picture: the frame step's, or one that a screen
  // drew at once while it answered an event.
  const int presents = window_->PresentCount();
  platform::Event e;
  while (!failed_ && !form_->Terminated && window_->PollEvent(e)) {
    const int32_t before = ScreenState;
    if (e.Type == platform::EventType::KeyDown) ++pendingPresses_;
    form_->Dispatch(e);
    // An event changes the screen at most once (a press answered, a close request).
    if (std::string b = Invariants::Transition(before, ScreenState, 1); !b.empty())
      Fail(b + ", on one event");
    AfterStep(before);
  }
  if (failed_) return;
  if (!form_->Terminated) {
    FrameStart start{ScreenState, true, Game ? Game->Phase : int8_t(0)};
    const uint64_t slept = clock_->TotalSlept();
    const uint32_t gameSounds = SoundPlayCount(kNewGameSound);
    bool done = true;
    form_->ApplicationEvents1Idle(done);
    if (done) Fail("the idle handler asked not to be called again");
    // The frame itself may change the screen once (the intro, the end of a game), and so
    // may each key press the poll reads.
    const int changes = 1 + std::min(pendingPresses_, 8);
    pendingPresses_ = 0;
    if (std::string b = Invariants::Transition(start.State, ScreenState, changes); !b.empty())
      Fail(b + ", in one frame step");
    if (window_->PresentCount() <= presents)
      Fail("a pass of the message loop presented no picture");
    if (SoundPlayCount(kNewGameSound) != gameSounds) start.SameGame = false;
    AfterStep(start.State);
    if (!failed_) {
      if (std::string b = invariants_.AfterFrame(*window_, start); !b.empty()) Fail(b);
    }
    gameMs_ += clock_->TotalSlept() - slept;
    // The sound device plays what the step started (and what played on during the waits).
    if (platform::SoundDevice* device = platform::ActiveSoundDevice();
        device && device->Available()) {
      const uint64_t ms =
          1000 * (step_ + 1) / 64 - 1000 * step_ / 64 + (clock_->TotalSlept() - slept);
      const int frames = int(ms * uint64_t(device->Rate()) / 1000);
      mix_.resize(size_t(frames) * 2);
      device->Mix(mix_.data(), frames);
    }
  }
  // The tick advances in steps of 15 or 16 ms, 64 a second.
  const uint32_t advance = uint32_t(1000 * (step_ + 1) / 64 - 1000 * step_ / 64);
  ++step_;
  clock_->Advance(advance);
  gameMs_ += advance;
  ++report_.Frames;
  if (form_->Terminated && !failed_) {
    EndProgram();
    if (!failed_) StartProgram();
  }
}

void SoakBot::AfterStep(int32_t before) {
  if (failed_) return;
  const uint32_t sounds = SoundPlayCount(kNewGameSound);
  if (sounds != newGameSounds_) {
    newGameSounds_ = sounds;
    if (!Game) return Fail("New game made no game");
    // The game seeds its numbers from the clock; a run is replayed from its seed alone.
    SeedRandom(uint32_t(rng_.Next()));
    invariants_.GameStarted();
    ++report_.Games;
    const bool careful = rng_.Chance(0.8);
    pilot_.NewGame(rng_, careful);
    // A careless player often gives up; a careful one seldom.
    quitAtMs_ = 0;
    if (rng_.Chance(options_.Brisk ? 0.3 : careful ? 0.1 : 0.4))
      quitAtMs_ = gameMs_ + uint64_t(rng_.Range(5, options_.Brisk ? 40
                                                   : careful      ? 1200
                                                                  : 180)) *
                                1000;
    quitting_ = false;
    // Most careful players tire after a few levels, some go on to the harbours of level 12
    // and beyond.
    switch (options_.Brisk ? 0 : rng_.Pick({55, 30, 15})) {
      case 0: tiredAtLevel_ = options_.Brisk ? 3 : rng_.Range(1, 6); break;
      case 1: tiredAtLevel_ = rng_.Range(7, 14); break;
      default: tiredAtLevel_ = rng_.Range(15, 40); break;
    }
  }
  const int32_t now = ScreenState;
  if (before == gsPlaying && (now == gsMainMenu || now == gsEnterName)) ++report_.GamesEnded;
  if (before == gsEnterName && now == gsSendAsk) {
    // The result is in the table and in the file.
    ++report_.NamesEntered;
    const THiScores entry{NameEdit->Text, Game->Score};
    if (std::none_of(HiScoreTable.begin(), HiScoreTable.end(),
                     [&](const THiScores& e) { return SameEntry(e, entry); }))
      return Fail("the name entry did not put " + entry.Name + ":" + std::to_string(entry.Score) +
                  " into the table");
    const std::optional<SavedSettings> saved = ReadSettingsFile(SettingsFileName);
    if (!saved || !(*saved == SettingsInMemory()))
      return Fail("the name entry saved " +
                  (saved ? Describe(*saved) : std::string("no readable file")) + " instead of " +
                  Describe(SettingsInMemory()));
  }
  if (before == gsClearConfirm && now == gsHighScores) {
    const bool kept = SameTable(HiScoreTable, tableBeforeClear_);
    const bool reset = SameTable(HiScoreTable, DefaultSettings().Table);
    if (reset && !kept) ++report_.TablesCleared;
    if (!kept && !reset)
      return Fail("the clear question left a table that is neither the old one nor the default");
  }
  if (before == gsHighScores && now == gsClearConfirm) tableBeforeClear_ = HiScoreTable;
  if (before == gsPlaying && now == gsPaused) ++report_.Pauses;
  CheckSubmission();
  CheckLaunches();
}

void SoakBot::CheckSubmission() {
  platform::HeadlessHttp* http = platform::HeadlessHttpClient();
  if (!http) return;
  const std::vector<platform::HeadlessHttp::Request> requests = http->Requests();
  if (requests.empty()) return;
  const std::string first = ScoreServerAddress + "/cgi/version.pl?version&prg=Korvane";
  const std::string second = ScoreServerAddress + "/cgi/version.pl?hs&prg=Korvane&inf=";
  for (const auto& r : requests) {
    if (r.Accept != "text/html, */*" || r.ContentType != "text/html" ||
        r.UserAgent != "Mozilla/3.0 (compatible; Indy Library)")
      return Fail("a score request went out with the headers " + r.Accept + " / " + r.ContentType +
                  " / " + r.UserAgent);
  }
  if (requests[0].Url != first) return Fail("the first score request asked for " + requests[0].Url);
  const bool answered = scripted_ && firstAnswers_;
  if (!answered) {
    if (requests.size() != 1) return Fail("a result was sent although the server did not answer");
    if (ScreenState != gsSendFailed)
      return Fail("no answer from the server did not lead to the retry question");
    ++report_.SendFailures;
  } else {
    if (requests.size() != 2 || requests[1].Url.rfind(second, 0) != 0)
      return Fail("after the server's answer the result was not sent");
    std::string text;
    if (!LettersToBytes(requests[1].Url.substr(second.size()), text))
      return Fail("the result's letters do not decode: " + requests[1].Url);
    const std::string want =
        ExpectedResult(NameEdit->Text, Game->Score, token_, OptionButtons->Edit->Text);
    if (text != want) return Fail("the result sent was \"" + text + "\", not \"" + want + "\"");
    if (ScreenState != gsHighScores)
      return Fail("a sent result did not lead to the high-score table");
    ++report_.ResultsSent;
  }
  http->Clear();
  scripted_ = false;
}

void SoakBot::CheckLaunches() {
  platform::RecordingShell* shell = platform::RecordedShell();
  if (!shell || shell->Launched().empty()) return;
  for (const std::string& target : shell->Launched()) {
    // The world page, or what the link files next to the program name.
    if (target == WorldHighScoresUrl()) continue;
    if (!platform::IsWebUrl(target) && !std::filesystem::exists(target))
      return Fail("the desktop was asked to open " + target);
  }
  shell->Clear();
}

// ---------------------------------------------------------------------------------------
// The player

void SoakBot::PointAt(const TRect& r) {
  int x, y;
  PointIn(rng_, r, x, y);
  hands_.MoveTo(x, y);
}

void SoakBot::Decide() {
  const int32_t state = ScreenState;
  if (state != lastState_) {
    lastState_ = state;
    stateSince_ = report_.Frames;
    goal_ = -1;
    pointerReady_ = false;
    typed_ = 0;
    if (state != gsPlaying) pilot_.LetGo(hands_);
    if (state == gsPaused)
      pauseLeft_ = rng_.Chance(0.8) ? rng_.Range(2, 120) : rng_.Range(120, 2000);
    if (wait_ <= 0) wait_ = rng_.Range(1, 25);
  }

  // Away: the window has lost the focus; the player comes back after a while.
  if (awayFrames_ > 0) {
    if (--awayFrames_ == 0) {
      if (awayMinimised_ || window_->Minimized()) hands_.Send(platform::EventType::Restore);
      hands_.Send(platform::EventType::Activate);
    }
    return;
  }
  if (rng_.Chance(1.0 / 4000)) return Wild();

  if (state == gsPlaying) return OnGame();
  if (state == gsPaused) return OnPause();
  if (wait_ > 0 && --wait_ > 0) return;
  // A human pace: now quick, now slow.
  if (options_.Brisk)
    wait_ = rng_.Range(1, 8);
  else
    wait_ = rng_.Chance(0.9) ? rng_.Range(2, 20) : rng_.Range(20, 200);
  if (rng_.Chance(0.03)) return Wild();
  switch (state) {
    case gsIntroDrop:
    case gsIntroSplit: return OnIntro();
    case gsMainMenu: return OnMainMenu();
    case gsOptions: return OnOptions();
    case gsHighScores: return OnHighScores();
    case gsHelp1:
    case gsHelp2:
    case gsHelp3:
    case gsHelp4:
    case gsHelp5:
    case gsHelp6: return OnHelp();
    case gsExitConfirm: return OnExitQuestion();
    case gsClearConfirm: return OnClearQuestion();
    case gsEnterName: return OnNameEntry();
    case gsSendAsk:
    case gsSendFailed: return OnSendQuestion();
    case gsQuitGameConfirm: return OnQuitQuestion();
    default: return;
  }
}

// Anything at all: a stray key or click, the wheel, or something the window system does.
void SoakBot::Wild() {
  switch (rng_.Range(0, 11)) {
    case 0:
    case 1: hands_.Tap(uint8_t(rng_.Range(1, 255))); break;
    case 2: {
      const int n = rng_.Range(2, 12);  // a burst, more than the keyboard buffer holds
      for (int i = 0; i < n; ++i) hands_.Tap(uint8_t(rng_.Range(1, 255)));
      break;
    }
    case 3:
      hands_.MoveTo(rng_.Range(0, 799), rng_.Range(0, 599));
      hands_.Click(rng_.Range(1, 3));
      break;
    case 4: hands_.Wheel(rng_.Chance(0.5) ? 1 : -1); break;
    case 5: hands_.Send(platform::EventType::CloseRequest); break;
    case 6:
      // The display-mode key, or the maximise button.
      if (rng_.Chance(0.7)) {
        hands_.Tap(DIK_RETURN, true);
      } else {
        hands_.Send(platform::EventType::Maximize);
      }
      ++report_.ModeSwitches;
      break;
    case 7:
    case 8:
      hands_.ReleaseAll();
      hands_.Send(platform::EventType::Deactivate);
      awayMinimised_ = false;
      if (rng_.Chance(0.3)) {
        hands_.Send(platform::EventType::Minimize);
        awayMinimised_ = true;
      }
      awayFrames_ = rng_.Range(1, 300);
      break;
    case 9: hands_.Send(platform::EventType::Expose); break;
    case 10: hands_.Send(platform::EventType::Move); break;
    case 11:
      hands_.Send(platform::EventType::Resize, rng_.Range(100, 1600), rng_.Range(100, 1200));
      break;
  }
}

void SoakBot::OnIntro() {
  // Watch it to its end, or skip it with a key or a press.
  if (rng_.Chance(0.6)) return;
  if (rng_.Chance(0.5)) {
    hands_.Tap(uint8_t(rng_.Range(1, 220)));
  } else {
    hands_.MoveTo(rng_.Range(0, 799), rng_.Range(0, 599));
    hands_.Click(rng_.Range(1, 3));
  }
}

// Heads for an entry of a column of buttons, with the keys or the pointer, and presses it.
void SoakBot::OnButtonColumn(TDDBtnCollection& group, int goal) {
  if (pointerReady_) {
    // The pointer rests on the entry: press.
    hands_.Click(rng_.Chance(0.9) ? 1 : 3);
    pointerReady_ = false;
    return;
  }
  if (rng_.Chance(0.35)) {
    PointAt(group.Buttons[size_t(goal)]->Rect);
    pointerReady_ = true;
    return;
  }
  if (group.ItemIndex == goal) {
    hands_.Tap(rng_.Chance(0.5) ? DIK_RETURN : DIK_SPACE);
    return;
  }
  const bool down = goal > group.ItemIndex ? rng_.Chance(0.8) : rng_.Chance(0.2);
  if (down)
    hands_.Tap(rng_.Chance(0.5) ? DIK_DOWN : DIK_RIGHT);
  else
    hands_.Tap(rng_.Chance(0.5) ? DIK_UP : DIK_LEFT);
}

void SoakBot::OnMainMenu() {
  if (goal_ < 0)
    goal_ = rng_.Pick({60, 8, 8, 6, 2, options_.Brisk ? 15.0 : 5.0});  // New game .. Exit
  OnButtonColumn(*MainMenuButtons, goal_);
}

void SoakBot::OnHighScores() {
  if (goal_ < 0) goal_ = rng_.Pick({12, 15, 50});  // clear, world page, back
  if (rng_.Chance(0.1)) {
    hands_.Tap(DIK_ESCAPE);
    return;
  }
  OnButtonColumn(*ScoreButtons, goal_);
}

void SoakBot::OnHelp() {
  if (goal_ < 0) goal_ = rng_.Pick({20, 50, 20});  // previous, next, back
  if (rng_.Chance(0.05)) {
    hands_.Tap(DIK_ESCAPE);
    return;
  }
  OnButtonColumn(*HelpButtons, goal_);
  if (!pointerReady_ && rng_.Chance(0.5)) goal_ = -1;  // after a press, choose again
}

void SoakBot::OnOptions() {
  TDDOptBtnCollection& o = *OptionButtons;
  // Leave sooner the longer the player has been here.
  if (report_.Frames - stateSince_ > uint64_t(rng_.Range(100, 3000))) {
    if (rng_.Chance(0.5)) {
      hands_.Tap(DIK_ESCAPE);
    } else {
      PointAt(o.BackButton->Rect);
      pointerReady_ = true;
    }
    return;
  }
  if (pointerReady_) {
    hands_.Click();
    pointerReady_ = false;
    return;
  }
  if (o.Edit->Editing && rng_.Chance(0.7)) {
    // Typing: letters mostly, sometimes Backspace or a key that types nothing.
    const int kind = rng_.Pick({80, 10, 10});
    if (kind == 0) {
      static constexpr uint8_t kLetters[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                                             33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
      hands_.Tap(kLetters[rng_.Range(0, int(std::size(kLetters)) - 1)]);
    } else if (kind == 1) {
      hands_.Tap(DIK_BACK);
    } else {
      hands_.Tap(uint8_t(rng_.Chance(0.5) ? rng_.Range(2, 13) : rng_.Range(39, 43)));
    }
    return;
  }
  switch (rng_.Pick({14, 14, 10, 10, 8, 4, 12})) {
    case 0: hands_.Tap(DIK_UP); break;
    case 1: hands_.Tap(DIK_DOWN); break;
    // Left and Right choose within a row; the display row rebuilds the display, which a
    // player does now and then.
    case 2:
    case 3:
      if (o.Hover <= 1 && rng_.Chance(0.8)) break;
      hands_.Tap(rng_.Chance(0.5) ? DIK_LEFT : DIK_RIGHT);
      if (o.Hover <= 1) ++report_.ModeSwitches;
      break;
    case 4:
      if (o.Hover <= 1 && rng_.Chance(0.8)) break;
      hands_.Tap(rng_.Chance(0.5) ? DIK_RETURN : DIK_SPACE);
      break;
    case 5:
      hands_.MoveTo(rng_.Range(0, 799), rng_.Range(0, 599));
      pointerReady_ = true;
      break;
    case 6: {
      // The pointer on a choice or the text field.
      const int which = rng_.Range(0, 7);
      if (which <= 1 && rng_.Chance(0.8)) break;
      if (which < 6) {
        const auto& t = *o.Toggles[which / 2];
        PointAt(which % 2 == 0 ? t.OnRect : t.OffRect);
      } else {
        PointAt(o.Edit->Rect);
      }
      pointerReady_ = true;
      break;
    }
  }
}

void SoakBot::OnDialog(TDDTextBtnCollection& group, bool first, bool allowLetters) {
  if (pointerReady_) {
    hands_.Click();
    pointerReady_ = false;
    return;
  }
  switch (rng_.Pick({35, 35, allowLetters ? 30.0 : 0.0})) {
    case 0:
      PointAt(first ? group.Rect1 : group.Rect2);
      pointerReady_ = true;
      break;
    case 1:
      if (group.FirstSelected != first) {
        hands_.Tap(first ? DIK_LEFT : DIK_RIGHT);
      } else {
        hands_.Tap(rng_.Chance(0.5) ? DIK_RETURN : DIK_SPACE);
      }
      break;
    case 2:
      // Y presses the highlighted button; N is always "no".
      if (first && group.FirstSelected)
        hands_.Tap(DIK_Y);
      else if (!first)
        hands_.Tap(DIK_N);
      else
        hands_.Tap(DIK_LEFT);
      break;
  }
}

void SoakBot::OnExitQuestion() {
  if (goal_ < 0) goal_ = rng_.Pick({45, 25, 15, 15});  // yes, no, Esc, N
  if (goal_ == 2) return hands_.Tap(DIK_ESCAPE);
  if (goal_ == 3) return hands_.Tap(DIK_N);
  OnDialog(*YesNoButtons, goal_ == 0, true);
}

void SoakBot::OnClearQuestion() {
  if (goal_ < 0) goal_ = rng_.Pick({50, 30, 20});  // ok, cancel, Esc
  if (goal_ == 2) return hands_.Tap(DIK_ESCAPE);
  OnDialog(*OkCancelButtons, goal_ == 0, false);
}

void SoakBot::OnQuitQuestion() {
  if (goal_ < 0) goal_ = quitting_ ? 0 : rng_.Pick({5, 45, 25, 25});  // yes, no, Esc, N
  if (goal_ == 2) return hands_.Tap(DIK_ESCAPE);
  if (goal_ == 3) return hands_.Tap(DIK_N);
  OnDialog(*YesNoButtons, goal_ == 0, true);
}

void SoakBot::OnNameEntry() {
  if (typed_ == 0 && goal_ < 0) {
    nameLength_ = rng_.Chance(0.05) ? 0 : rng_.Range(1, 13);
    goal_ = rng_.Pick({85, 10, 5});  // ok, cancel, Esc
  }
  if (typed_ < nameLength_) {
    ++typed_;
    const int kind = rng_.Pick({85, 8, 7});
    if (kind == 0)
      hands_.Tap(uint8_t(rng_.Chance(0.6) ? rng_.Range(16, 25) : rng_.Range(30, 50)));
    else if (kind == 1)
      hands_.Tap(DIK_BACK);
    else
      hands_.Tap(uint8_t(rng_.Range(2, 13)));
    wait_ = rng_.Range(2, 12);
    return;
  }
  if (goal_ == 2) return hands_.Tap(DIK_ESCAPE);
  OnDialog(*OkCancelButtons, goal_ == 0, false);
}

void SoakBot::ScriptServer() {
  platform::HeadlessHttp* http = platform::HeadlessHttpClient();
  http->Clear();
  scripted_ = true;
  switch (rng_.Pick({70, 15, 15})) {
    case 0:  // the server answers both requests
      http->ScriptOk(VersionReply(rng_, token_));
      http->ScriptOk("");
      firstAnswers_ = true;
      break;
    case 1:  // it answers the first, then goes away
      http->ScriptOk(VersionReply(rng_, token_));
      http->ScriptUnreachable();
      firstAnswers_ = true;
      break;
    default:  // nobody there
      http->ScriptUnreachable();
      firstAnswers_ = false;
      break;
  }
}

void SoakBot::OnSendQuestion() {
  if (goal_ < 0) goal_ = rng_.Pick({60, 25, 8, 7});  // yes, no, Esc, N
  if (goal_ == 2) return hands_.Tap(DIK_ESCAPE);
  if (goal_ == 3) return hands_.Tap(DIK_N);
  // Whatever answer comes, the server's behaviour for it is set beforehand; a stray key
  // that sends finds the server as scripted, or nobody.
  if (goal_ == 0 && !scripted_) ScriptServer();
  OnDialog(*YesNoButtons, goal_ == 0, true);
}

void SoakBot::OnPause() {
  if (--pauseLeft_ > 0) {
    // Keys other than P and Esc, and presses, leave the pause as it is.
    if (rng_.Chance(0.01)) {
      const uint8_t key = uint8_t(rng_.Range(2, 220));
      if (key != DIK_P) hands_.Tap(key);
    }
    return;
  }
  hands_.Tap(rng_.Chance(0.5) ? DIK_P : DIK_ESCAPE);
}

void SoakBot::OnGame() {
  const TGame& g = *Game;
  if (pilot_.Careful() && g.Level >= tiredAtLevel_) pilot_.Tire();
  // The player in a hurry leaves as soon as the score is one for the table.
  if (options_.Brisk && !quitting_ && quitAtMs_ == 0 &&
      g.Score > HiScoreTable[9].Score + rng_.Range(0, 60))
    quitAtMs_ = gameMs_ + 1;
  if (quitAtMs_ != 0 && gameMs_ >= quitAtMs_ && g.Phase == 1) {
    quitAtMs_ = 0;
    quitting_ = true;
    pilot_.LetGo(hands_);
    hands_.Tap(DIK_ESCAPE);
    return;
  }
  // Now and then the player pauses, or asks to quit and thinks better of it.
  const double rate = pilot_.Careful() ? 1.0 / 6000 : 1.0 / 1500;
  if (rng_.Chance(rate)) {
    pilot_.LetGo(hands_);
    hands_.Tap(DIK_P);
    return;
  }
  if (rng_.Chance(rate / 2) && g.Phase == 1) {
    pilot_.LetGo(hands_);
    hands_.Tap(DIK_ESCAPE);
    return;
  }
  if (rng_.Chance(rate)) {
    // A press of the pointer during play fires; the screens ignore it.
    hands_.Click(rng_.Range(1, 3));
  }
  pilot_.Fly(g, hands_, rng_);
}

// ---------------------------------------------------------------------------------------

SoakReport SoakBot::Run() {
  const auto realStart = std::chrono::steady_clock::now();
  char pattern[] = "/tmp/korvane-soak-XXXXXX";
  if (!mkdtemp(pattern)) {
    report_.Ok = false;
    report_.Failure = "cannot make a folder for Config.cfg";
    return report_;
  }
  folder_ = pattern;
  // Half the runs start just before the 32-bit tick wraps, so that every timer in the
  // program meets the wrap within the first minutes.
  tick_ = rng_.Chance(0.5) ? uint32_t(0xFFFFFFFFu - uint32_t(rng_.Range(0, 120000)))
                           : uint32_t(rng_.Range(100000, 1 << 30));
  StartProgram();

  const uint64_t endMs = uint64_t(options_.Minutes * 60000.0);
  std::vector<double> rssAt = options_.RssAtMinutes;
  std::sort(rssAt.begin(), rssAt.end());
  size_t nextRss = 0;
  uint64_t nextProgress = 60000;
  while (!failed_ && gameMs_ < endMs) {
    hands_.Logging = report_.Frames >= options_.TraceFrom;
    const uint64_t frame = report_.Frames;
    const int32_t screen = ScreenState;
    try {
      Frame();
    } catch (const std::exception& e) {
      Fail(std::string("the program threw: ") + e.what());
    }
    if (hands_.Logging) {
      for (const std::string& line : hands_.Log())
        std::printf("frame %llu screen %d: %s\n", static_cast<unsigned long long>(frame),
                    int(screen), line.c_str());
      hands_.Log().clear();
    }
    while (nextRss < rssAt.size() && double(gameMs_) >= rssAt[nextRss] * 60000.0) {
      report_.Rss.push_back({rssAt[nextRss], ResidentMegabytes(), HeapMegabytes()});
      if (options_.Progress)
        std::printf(
            "soak: resident size after %g min of game time: %.1f MB (heap in use %.1f MB)\n",
            rssAt[nextRss], report_.Rss.back().Resident, report_.Rss.back().Heap);
      ++nextRss;
    }
    if (options_.Progress && gameMs_ >= nextProgress) {
      nextProgress += 60000;
      std::printf("soak: %llu min, %d games, highest level %d, screen %d%s\n",
                  static_cast<unsigned long long>(gameMs_ / 60000), report_.Games,
                  invariants_.HighestLevel(), int(ScreenState),
                  Game ? (", level " + std::to_string(Game->Level) + " score " +
                          std::to_string(Game->Score))
                             .c_str()
                       : "");
      std::fflush(stdout);
    }
  }
  report_.GameSeconds = double(gameMs_) / 1000.0;
  report_.HighestLevel = invariants_.HighestLevel();
  // The end of the run: the program closes as at the end of its message loop.
  form_.reset();
  Form1 = nullptr;
  report_.RealSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
  return report_;
}

}  // namespace

SoakReport RunSoak(const SoakOptions& options) {
  SoakBot bot(options);
  return bot.Run();
}
