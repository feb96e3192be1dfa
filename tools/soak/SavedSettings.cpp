/*
 * Reads, compares and prints the settings record that the program saves: the three flags, the
 * added text and the ten table entries. DefaultSettings and SettingsInMemory build the values that
 * ReadSettingsFile's result is compared against with operator==. Describe turns either side into
 * text for a failure report.
 */
#include "SavedSettings.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "gfx/DXCtrl.h"

bool SameEntry(const THiScores& a, const THiScores& b) {
  return a.Name == b.Name && a.Score == b.Score;
}

bool SameTable(const std::array<THiScores, 10>& a, const std::array<THiScores, 10>& b) {
  // Entries are compared in order, so the same ten entries in another order count as a different
  // table.
  return std::equal(a.begin(), a.end(), b.begin(), SameEntry);
}

bool operator==(const SavedSettings& a, const SavedSettings& b) {
  return a.Windowed == b.Windowed && a.MusicOn == b.MusicOn && a.SoundOn == b.SoundOn &&
         a.AddText == b.AddText && SameTable(a.Table, b.Table);
}

SavedSettings DefaultSettings() {
  SavedSettings s;
  // i = 0 gives 1000 and i = 9 gives 100.
  for (int i = 0; i < 10; ++i) s.Table[size_t(i)] = {"Anonymous", (10 - i) * 100};
  return s;
}

SavedSettings SettingsInMemory() {
  SavedSettings s;
  s.Windowed = Options.Windowed;
  s.MusicOn = Options.MusicOn;
  s.SoundOn = Options.SoundOn;
  // While the options screen exists, the text still in its edit box is taken instead of the stored
  // option.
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
    // Any byte other than 1 reads as false.
    v = b[pos++] == 1;
    return true;
  };
  const auto text = [&](std::string& v) {
    // The length byte and all n bytes must fit: with the length byte 3 at pos 10, the file needs
    // at least 14 bytes.
    if (pos >= b.size() || pos + 1 + b[pos] > b.size()) return false;
    const size_t n = b[pos++];
    v.clear();
    for (size_t i = 0; i < n; ++i) v += char(~b[pos++]);
    return true;
  };
  const auto number = [&](int32_t& v) {
    if (pos + 4 > b.size()) return false;
    // Least significant byte first: the bytes 01 00 00 00 give 1.
    v = int32_t(uint32_t(b[pos]) | uint32_t(b[pos + 1]) << 8 | uint32_t(b[pos + 2]) << 16 |
                uint32_t(b[pos + 3]) << 24);
    pos += 4;
    return true;
  };
  // Any bytes left after the last table entry are ignored.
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
