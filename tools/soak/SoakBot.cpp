// The soak bot's life cycle: the program started and ended as a player does it, each pass
// of the message loop with the checks after every event and frame step, and the run. See
// SoakBot.h.
#include "SoakBot.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>

#include "app/GoToLink.h"
#include "app/ScreenState.h"
#include "app/Screens.h"
#include "audio/Sound.h"
#include "game/Game.h"
#include "game/Random.h"
#include "platform/Platform.h"
#include "platform/Shell.h"
#include "platform/sound/SoundDevice.h"

namespace {

// Bytes the program holds on the heap now (what the allocator has handed out and not
// had back), in megabytes.
double HeapMegabytes() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace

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
  // The New game command, and nothing else, plays kSoundNewGame: its count tells new games.
  newGameSounds_ = SoundPlayCount(kSoundNewGame);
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
    const uint32_t gameSounds = SoundPlayCount(kSoundNewGame);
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
    if (SoundPlayCount(kSoundNewGame) != gameSounds) start.SameGame = false;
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
  const uint32_t sounds = SoundPlayCount(kSoundNewGame);
  if (sounds != newGameSounds_) {
    newGameSounds_ = sounds;
    if (!Game) return Fail("New game made no game");
    // The game seeds its numbers from the clock; a run is replayed from its seed alone.
    SeedRandom(uint32_t(rng_.Next()));
    invariants_.GameStarted();
    ++report_.Games;
    OnNewGame();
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
// The run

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

SoakReport RunSoak(const SoakOptions& options) {
  SoakBot bot(options);
  return bot.Run();
}
