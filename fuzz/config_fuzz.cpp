// Config.cfg loading on any file. After a load the options text and the ten names hold at
// most 255 bytes and the switches are what the file's first bytes say (1 is on, anything
// else off, absent bytes on); the load leaves the file exactly as it was. A save after the
// load writes every field the file held whole unchanged (switches as 0 or 1) and keeps the
// bytes of a longer file past the new end; loading that saved file gives back exactly the
// values loaded the first time.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "platform/Platform.h"
#include "store/Settings.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string g_folder;

void RemoveFolder() { std::filesystem::remove_all(g_folder); }

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(f != nullptr);
  FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, f) == size);
  FUZZ_CHECK(std::fclose(f) == 0);
}

Bytes ReadFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  FUZZ_CHECK(f != nullptr);
  Bytes bytes;
  uint8_t block[4096];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0)
    bytes.insert(bytes.end(), block, block + n);
  FUZZ_CHECK(std::ferror(f) == 0);
  std::fclose(f);
  return bytes;
}

// How many bytes at the start of the file are whole fields (a switch, a string with all its
// characters, a score), walking the record by its length bytes only.
size_t WholeFieldBytes(const Bytes& file) {
  size_t at = 0;
  auto take = [&](size_t n) {
    if (file.size() - at < n) return false;
    at += n;
    return true;
  };
  auto text = [&] { return at < file.size() && take(size_t(1) + file[at]); };
  if (!take(1) || !take(1) || !take(1) || !text()) return at;
  for (int i = 0; i < 10; ++i)
    if (!text() || !take(4)) return at;
  return at;
}

struct Loaded {
  TOptions options;
  std::array<THiScores, 10> table;
  bool operator==(const Loaded& o) const {
    if (options.Windowed != o.options.Windowed || options.MusicOn != o.options.MusicOn ||
        options.SoundOn != o.options.SoundOn || options.AddText != o.options.AddText)
      return false;
    for (size_t i = 0; i < table.size(); ++i)
      if (table[i].Name != o.table[i].Name || table[i].Score != o.table[i].Score) return false;
    return true;
  }
};

// Loads the settings file over values unlike any the file could give, so that a field the
// load forgets to set shows.
Loaded Load() {
  Options = {.Windowed = false, .SoundOn = false, .MusicOn = false, .AddText = "stale"};
  for (THiScores& entry : HiScoreTable) entry = {std::string(300, '?'), -1};
  LoadSettings();
  return {Options, HiScoreTable};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::UseHeadlessPlatform();
  const char* dir = std::getenv("TMPDIR");
  std::string folder = std::string(dir && *dir ? dir : "/tmp") + "/korvane-config-fuzz-XXXXXX";
  FUZZ_CHECK(::mkdtemp(folder.data()) != nullptr);
  g_folder = folder;
  SettingsFileName = g_folder + "/Config.cfg";
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Bytes input(data, data + size);
  WriteFile(SettingsFileName, data, size);

  const Loaded first = Load();
  FUZZ_CHECK(ReadFile(SettingsFileName) == input);
  FUZZ_CHECK(first.options.AddText.size() <= 255);
  for (const THiScores& entry : first.table) FUZZ_CHECK(entry.Name.size() <= 255);
  FUZZ_CHECK(first.options.Windowed == (size < 1 || data[0] == 1));
  FUZZ_CHECK(first.options.MusicOn == (size < 2 || data[1] == 1));
  FUZZ_CHECK(first.options.SoundOn == (size < 3 || data[2] == 1));

  SaveSettings();
  const Bytes saved = ReadFile(SettingsFileName);
  const size_t whole = WholeFieldBytes(input);
  const size_t record = WholeFieldBytes(saved);  // the new record: all of it is whole
  FUZZ_CHECK(record >= whole);
  FUZZ_CHECK(saved.size() == std::max(record, size));
  for (size_t i = 0; i < whole; ++i)
    FUZZ_CHECK(saved[i] == (i < 3 ? uint8_t(input[i] == 1) : input[i]));
  for (size_t i = record; i < size; ++i) FUZZ_CHECK(saved[i] == input[i]);

  const Loaded second = Load();
  FUZZ_CHECK(second == first);
  FUZZ_CHECK(ReadFile(SettingsFileName) == saved);
  return 0;
}
