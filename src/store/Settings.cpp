#include "store/Settings.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "audio/Sound.h"
#include "gfx/DXCtrl.h"
#include "gfx/Text.h"
#include "platform/LittleEndian.h"
#include "platform/SafeFile.h"
#include "store/StoreHost.h"

TOptions Options;
std::array<THiScores, 10> HiScoreTable = [] {
  std::array<THiScores, 10> table;
  for (int i = 0; i < 10; ++i) table[size_t(i)] = {"Anonymous", (10 - i) * 100};
  return table;
}();
std::string SettingsFileName = "Config.cfg";

namespace {

// The longest file the reader can use: three switches and eleven strings of 255 characters,
// ten of them followed by a score.
constexpr size_t kLongestSettings = 3 + 256 + 10 * (256 + 4);

void AppendComplemented(std::vector<uint8_t>& out, const std::string& text) {
  // The length byte holds the low byte of the length; that many characters follow.
  const uint8_t length = uint8_t(text.size());
  out.push_back(length);
  for (size_t i = 0; i < length; ++i) out.push_back(uint8_t(~uint8_t(text[i])));
}

std::vector<uint8_t> EncodeSettings() {
  std::vector<uint8_t> out;
  out.push_back(Options.Windowed ? 1 : 0);
  out.push_back(Options.MusicOn ? 1 : 0);
  out.push_back(Options.SoundOn ? 1 : 0);
  AppendComplemented(out, Options.AddText);
  for (const THiScores& entry : HiScoreTable) {
    AppendComplemented(out, entry.Name);
    le::Append32(out, uint32_t(entry.Score));
  }
  return out;
}

// Reads the fields one after the other; each reader leaves its target alone and fails once
// the bytes run out.
class FieldReader {
 public:
  explicit FieldReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  bool Switch(bool& value) {
    if (Left() < 1) return false;
    value = bytes_[pos_++] == 1;
    return true;
  }
  bool Complemented(std::string& text) {
    if (Left() < 1 || Left() < size_t(1) + bytes_[pos_]) return false;
    const size_t length = bytes_[pos_++];
    std::string read(length, '\0');
    for (size_t i = 0; i < length; ++i) read[i] = char(~bytes_[pos_++]);
    text = std::move(read);
    return true;
  }
  bool Score(int32_t& score) {
    if (Left() < 4) return false;
    score = le::ReadS32(&bytes_[pos_]);
    pos_ += 4;
    return true;
  }

 private:
  size_t Left() const { return bytes_.size() - pos_; }
  const std::vector<uint8_t>& bytes_;
  size_t pos_ = 0;
};

// Every field that is there, in file order; false when the file ends before the last one.
bool DecodeSettings(const std::vector<uint8_t>& bytes) {
  FieldReader in(bytes);
  if (!in.Switch(Options.Windowed) || !in.Switch(Options.MusicOn) || !in.Switch(Options.SoundOn))
    return false;
  if (!in.Complemented(Options.AddText)) return false;
  for (THiScores& entry : HiScoreTable)
    if (!in.Complemented(entry.Name) || !in.Score(entry.Score)) return false;
  return true;
}

void ReadSettingsFile() {
  // Whatever the file lacks keeps its default.
  Options = TOptions{};
  ResetHiScores();
  std::vector<uint8_t> bytes;
  std::string error;
  switch (platform::ReadWholeFile(SettingsFileName, kLongestSettings, bytes, error)) {
    case platform::FileRead::Missing:
      std::fprintf(stderr, "korvane: cannot read %s (%s); playing with the default settings\n",
                   SettingsFileName.c_str(), "it has gone");
      return;
    case platform::FileRead::Failed:
      std::fprintf(stderr, "korvane: cannot read %s (%s); playing with the default settings\n",
                   SettingsFileName.c_str(), error.c_str());
      return;
    case platform::FileRead::Ok: break;
  }
  if (!DecodeSettings(bytes))
    std::fprintf(stderr,
                 "korvane: %s ends early (%zu bytes); the settings and scores it lacks take their "
                 "defaults\n",
                 SettingsFileName.c_str(), bytes.size());
}

}  // namespace

void LoadSettings() {
  if (!platform::PathExists(SettingsFileName)) {
    SaveSettings();
    // A save that could not create the file has said so; the values in memory stand.
    if (!platform::PathExists(SettingsFileName)) {
      ApplySettings();
      return;
    }
  }
  ReadSettingsFile();
  ApplySettings();
}

void SaveSettings() {
  // The field's text is the options text whenever the field exists, so a typed text is
  // never dropped; before the widgets are made, the text in memory is written.
  if (OptionButtons && OptionButtons->Edit) Options.AddText = OptionButtons->Edit->Text;
  const std::vector<uint8_t> bytes = EncodeSettings();
  std::string error;
  if (!platform::ReplaceFile(SettingsFileName, bytes, true, error))
    std::fprintf(stderr, "korvane: cannot save %s (%s); the settings and scores stay in memory\n",
                 SettingsFileName.c_str(), error.c_str());
}

void ApplySettings() {
  StoreHost.RebuildDisplay();
  SetSoundEnabled(Options.SoundOn);
  if (OptionButtons) {
    OptionButtons->Toggles[0]->Checked = Options.Windowed;
    OptionButtons->Toggles[1]->Checked = Options.MusicOn;
    OptionButtons->Toggles[2]->Checked = Options.SoundOn;
    OptionButtons->Edit->Text = Options.AddText;
    OptionButtons->Edit->TextLength = uint8_t(Options.AddText.size());
  }
}

void ResetHiScores() {
  for (int i = 0; i < 10; ++i) HiScoreTable[size_t(i)] = {"Anonymous", (10 - i) * 100};
}

void InsertHiScore(int32_t score) {
  HiScoreTable[9] = {NameEdit ? NameEdit->Text : std::string(), score};
  // Bubble sort, best first; equal scores are never swapped, so the new entry ends below
  // every older entry with the same score.
  for (size_t i = 0; i < 10; ++i)
    for (size_t j = 9; j > i; --j)
      if (HiScoreTable[j - 1].Score < HiScoreTable[j].Score)
        std::swap(HiScoreTable[j - 1], HiScoreTable[j]);
  SaveSettings();
}

void DrawHiScores(platform::Surface* surface) {
  for (int r = 0; r < 10; ++r) {
    const THiScores& entry = HiScoreTable[size_t(r)];
    const COLORREF color = r == 0 ? kOrange : kDarkBlue;
    const int y = 224 + 26 * r;
    DrawShadowText(67, y, 24, 16, std::to_string(r + 1), surface, color);
    DrawShadowText(126, y, 24, 14, entry.Name, surface, color);
    DrawShadowText(430, y, 24, 16, std::to_string(entry.Score), surface, color);
  }
}
