// What the settings file Config.cfg holds, as the soak bot reads it: by the file's own
// rules (three flags, the added text, the ten table entries), not by the program's reader,
// so that a fault in either shows when the two disagree. Texts are stored with a length
// byte and inverted bytes, numbers as four bytes, least significant first.
// - ReadSettingsFile gives nothing when the file is missing or ends before its last field;
//   it never throws on a damaged file and reads nothing beyond the ten entries.
// - SettingsInMemory reads the program's globals (the options, the text being edited on the
//   options screen, the table); call it only between frames, on the bot's one thread.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "store/Settings.h"

struct SavedSettings {
  bool Windowed = true, MusicOn = true, SoundOn = true;
  std::string AddText;
  std::array<THiScores, 10> Table;
};

// The same name and the same score.
bool SameEntry(const THiScores& a, const THiScores& b);
bool SameTable(const std::array<THiScores, 10>& a, const std::array<THiScores, 10>& b);
bool operator==(const SavedSettings& a, const SavedSettings& b);

// What a start without a settings file finds: every option on, no text, the table of ten
// "Anonymous" from 1000 down to 100.
SavedSettings DefaultSettings();
// What the running program would save now.
SavedSettings SettingsInMemory();
std::optional<SavedSettings> ReadSettingsFile(const std::string& path);
// One line for a failure report: the flags, the text and the table.
std::string Describe(const SavedSettings& s);
