// The settings record, the table of the ten best results, and the settings file Config.cfg
// that keeps both.
//
// Config.cfg, little-endian, no header, fields back to back:
//   1 byte  Windowed (1 = true, any other value false)
//   1 byte  MusicOn
//   1 byte  SoundOn
//   AddText as a complemented string: a length byte L, then L bytes each the character's
//           byte with all bits inverted
//   ten times: Name as a complemented string, then Score as a signed 32-bit integer.
// Nothing after the tenth score is read; a save keeps whatever an older, longer file held
// past the new end. The defaults make a file of 144 bytes.
//
// Failures never stop the game and never lose what is in memory:
// - a file that cannot be read, or that ends before its last field, gives every field that
//   is there and the defaults for the rest, with one line on stderr naming the file; such a
//   file is left as it is until the next save;
// - a save that cannot write the file (a read-only folder, a full disk) says so in one line
//   on stderr and leaves the old file whole; the settings and the table stay in memory.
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

// The settings file, relative to the current directory: "Config.cfg".
extern std::string SettingsFileName;

// Reads the settings file into the settings and the high-score table (creating it with the
// values in memory when it does not exist), then applies them.
void LoadSettings();
// Writes the settings and the high-score table to the settings file; the options text is
// taken from the options screen's field first when that field exists.
void SaveSettings();
// Hands the settings to the display, the sound switch and the options screen.
void ApplySettings();
// Ten "Anonymous" entries from 1000 down to 100. Does not write the file.
void ResetHiScores();
// Enters a finished game's result (its score) under the name typed into the name field,
// sorts the table and saves it.
void InsertHiScore(int32_t score);
// Draws the table on the high-score screen.
void DrawHiScores(platform::Surface* surface);
