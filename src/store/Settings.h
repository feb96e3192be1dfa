// The settings record, the table of the ten best results, and the settings file Config.cfg
// that keeps both.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/Surface.h"

struct TOptions {
  bool Windowed = true;  // 800 x 600 window (true) or full screen (false)
  bool SoundOn = true;   // sound effects
  bool MusicOn = true;   // music
  std::string AddText;   // the options screen's text field
};

// The one settings record of the program.
extern TOptions Options;

// One result of the high-score table.
struct THiScores {
  std::string Name;
  int32_t Score = 0;
};

// The ten best results, best first; equal scores keep the order in which they entered.
extern std::array<THiScores, 10> HiScoreTable;

// Reads Config.cfg into the settings and the high-score table, then applies them.
void LoadSettings();
// Writes the settings and the high-score table to Config.cfg.
void SaveSettings();
// Hands the settings to the display, the sound switch and the options screen.
void ApplySettings();
// Ten "Anonymous" entries from 1000 down to 100. Does not write the file.
void ResetHiScores();
// Enters the finished game's result under the name typed into the name field, sorts the
// table and saves it.
void InsertHiScore();
// Draws the table on the high-score screen.
void DrawHiScores(platform::Surface* surface);
