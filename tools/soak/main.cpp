// korvane-soak: plays the program headless for a given time of game time and checks it
// after every frame. See Soak.h.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <sstream>
#include <string>

#include "Soak.h"
#include "app/Main.h"

namespace {

// Printed to stdout for --help and to stderr after any argument that is rejected.
const char kUsage[] =
    "usage: korvane-soak [--seed N] [--minutes M] [--brisk] [--rss-at M1,M2,...] [--progress]\n"
    "                    [--trace-from F]\n"
    "  --seed N        the run's seed (default 1); the same seed plays the same run\n"
    "  --minutes M     minutes of game time to play (default 2)\n"
    "  --brisk         a player in a hurry: short games, every screen within minutes\n"
    "  --rss-at LIST   report the resident size at these minutes of game time\n"
    "  --progress      a line for every minute of game time\n"
    "  --trace-from F  print every input from frame F on\n"
    "Runs in the game's run folder (it reads Data/Data.pp and sound/).\n";

// Accepts only a non-empty string that strtod reads to its very end and that gives a non-negative
// value: "2.5" gives 2.5, while "2x", "-1" and "" are rejected.
bool ParseNumber(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end && *end == '\0' && end != text && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  SoakOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // This is the next argument, or null after the last one; an option that takes a value consumes
    // it by advancing i.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    double number = 0;
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--progress") {
      options.Progress = true;
    } else if (arg == "--brisk") {
      options.Brisk = true;
    } else if (arg == "--seed" && value) {
      // The seed bypasses ParseNumber: strtoull reads the leading decimal digits and the result is
      // used as is.
      options.Seed = std::strtoull(value, nullptr, 10);
      ++i;
    } else if (arg == "--minutes" && value && ParseNumber(value, number)) {
      options.Minutes = number;
      ++i;
    } else if (arg == "--trace-from" && value && ParseNumber(value, number)) {
      // The frame number is truncated toward zero, so "--trace-from 10.7" starts tracing at frame
      // 10.
      options.TraceFrom = uint64_t(number);
      ++i;
    } else if (arg == "--rss-at" && value) {
      // Each comma-separated item that ParseNumber rejects is dropped without a message, so
      // "1,x,3" records minutes 1 and 3; the list argument is consumed either way.
      std::stringstream list(value);
      std::string item;
      while (std::getline(list, item, ','))
        if (ParseNumber(item.c_str(), number)) options.RssAtMinutes.push_back(number);
      ++i;
    } else {
      // Reached for an unknown flag and also for a known option whose value is missing or is not a
      // valid number.
      std::fprintf(stderr, "korvane-soak: unknown or incomplete argument %s\n%s", arg.c_str(),
                   kUsage);
      return 2;
    }
  }

  // The process is set up as the program sets up its own.
  SetUpProgramMemory();
  SoakReport r;
  try {
    // An exception from RunSoak exits with 1, the same status as a failed check.
    r = RunSoak(options);
  } catch (const std::exception& e) {
    // What stops the program from starting (a missing pack) stops the soak too.
    std::fprintf(stderr, "korvane-soak: %s\n", e.what());
    return 1;
  }
  if (!r.Ok) {
    std::printf("soak: FAIL %s\n", r.Failure.c_str());
    return 1;
  }
  std::printf(
      "soak: seed %llu: %.1f min of game time in %llu frames; %d starts, %d games "
      "(%d to the end), highest level %d\n",
      static_cast<unsigned long long>(options.Seed), r.GameSeconds / 60.0,
      static_cast<unsigned long long>(r.Frames), r.Starts, r.Games, r.GamesEnded, r.HighestLevel);
  std::printf(
      "soak: %d names entered, %d results sent, %d sends without a server, %d tables "
      "cleared, %d pauses, %d display switches\n",
      r.NamesEntered, r.ResultsSent, r.SendFailures, r.TablesCleared, r.Pauses, r.ModeSwitches);
  for (const SoakReport::Memory& m : r.Rss)
    std::printf("soak: resident size after %g min of game time: %.1f MB (heap in use %.1f MB)\n",
                m.Minutes, m.Resident, m.Heap);
  // Both rates are guarded against zero real time; for example, 7200 s of game time in 60 s of
  // real time prints 120x.
  std::printf("soak: %.0f frames a second (%.1f s of real time, %.0fx real speed)\n",
              r.RealSeconds > 0 ? double(r.Frames) / r.RealSeconds : 0.0, r.RealSeconds,
              r.RealSeconds > 0 ? r.GameSeconds / r.RealSeconds : 0.0);
  return 0;
}
