#include "store/Settings.h"

TOptions Options;
std::array<THiScores, 10> HiScoreTable = [] {
  std::array<THiScores, 10> table;
  for (int i = 0; i < 10; ++i) table[size_t(i)] = {"Anonymous", (10 - i) * 100};
  return table;
}();

// The settings file is read and written by the persistence code; until it exists the
// program runs on the defaults above.
void LoadSettings() {}
void SaveSettings() {}
void ApplySettings() {}
void ResetHiScores() {
  for (int i = 0; i < 10; ++i) HiScoreTable[size_t(i)] = {"Anonymous", (10 - i) * 100};
}
void InsertHiScore() {}
void DrawHiScores(platform::Surface*) {}
