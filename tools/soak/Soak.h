// The soak bot: the whole program - main window, screens, game, settings file, score
// sending - on the headless platform with the manual clock, played by a seeded random
// player for as long as it is told. It feeds only what a player's hands and the window
// system give (keys, pointer, focus, close and mode requests), lets the message loop run
// its frame step as the idle handler does, advances the clock by 15 or 16 ms a frame like
// the real tick, and checks the program's invariants after every frame. The first breach
// ends the run with its seed and frame number; the same seed plays the same run again.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

struct SoakOptions {
  uint64_t Seed = 1;
  double Minutes = 2;                // game time to play
  std::vector<double> RssAtMinutes;  // report the resident size at these minutes of game time
  bool Progress = false;             // one line a minute of game time
  // A player in a hurry: short games, quick hands, the program left and started often, so
  // that a run of a few minutes passes every screen.
  bool Brisk = false;
  // Print every input from this frame on (to follow a breach).
  uint64_t TraceFrom = std::numeric_limits<uint64_t>::max();
};

struct SoakReport {
  bool Ok = true;
  std::string Failure;
  uint64_t Frames = 0;
  double GameSeconds = 0;
  double RealSeconds = 0;
  int Starts = 0;      // program starts
  int Games = 0;       // games started
  int GamesEnded = 0;  // games that reached "Game Over"
  int HighestLevel = 0;
  int NamesEntered = 0;
  int ResultsSent = 0;   // submissions that reached the server's second request
  int SendFailures = 0;  // submissions that found no server
  int TablesCleared = 0;
  int ModeSwitches = 0;
  int Pauses = 0;
  struct Memory {
    double Minutes;   // of game time
    double Resident;  // megabytes of the process in memory
    double Heap;      // megabytes the program holds on the heap
  };
  std::vector<Memory> Rss;
};

SoakReport RunSoak(const SoakOptions& options);
