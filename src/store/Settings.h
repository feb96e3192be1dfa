// The settings record and the settings file.
#pragma once

#include <string>

struct TOptions {
  bool Windowed = true;  // 800 x 600 window (true) or full screen (false)
  bool SoundOn = true;   // sound effects
  bool MusicOn = true;   // music
  std::string AddText;   // the options screen's text field
};

// The one settings record of the program.
extern TOptions Options;

// Reads Config.cfg into the settings and the high-score table, then applies them.
void LoadSettings();
// Writes the settings and the high-score table to Config.cfg.
void SaveSettings();
