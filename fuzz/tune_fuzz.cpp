// The tune loader on any file: SongLoadFromFile refuses it (0) or loads it, and only a file
// that starts with the XM signature loads. A loaded tune starts, mixes into the sound
// device for a few ticks, is freed while it sounds and fades out, all without fault; its
// position stays inside the order list and a freed handle is gone.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "platform/Platform.h"
#include "platform/sound/ModulePlayer.h"
#include "platform/sound/SoundDevice.h"

namespace {

std::string g_tunePath;
platform::SoundDevice* g_device = nullptr;

void RemoveTune() { ::unlink(g_tunePath.c_str()); }

void WriteTune(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(g_tunePath.c_str(), "wb");
  FUZZ_CHECK(f != nullptr);
  FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, f) == size);
  FUZZ_CHECK(std::fclose(f) == 0);
}

bool IsXm(const uint8_t* data, size_t size) {
  static constexpr char kSignature[] = "Extended Module: ";
  return size >= sizeof kSignature - 1 && std::memcmp(data, kSignature, sizeof kSignature - 1) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::UseHeadlessPlatform();
  g_device = &platform::OpenActiveSoundDevice();  // the memory device, as in the tests
  FUZZ_CHECK(g_device->Available());
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir && *dir ? dir : "/tmp") + "/korvane-tune-fuzz-XXXXXX";
  const int fd = ::mkstemp(path.data());
  FUZZ_CHECK(fd >= 0);
  ::close(fd);
  g_tunePath = path;
  std::atexit(RemoveTune);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteTune(data, size);
  const platform::SongHandle song = platform::SongLoadFromFile(g_tunePath.c_str());
  if (song == 0) return 0;
  FUZZ_CHECK(IsXm(data, size));

  const platform::SongInfo info = platform::GetSongInfo(song);
  FUZZ_CHECK(info.Loaded && !info.Playing);
  FUZZ_CHECK(info.Orders >= 0 && info.Orders <= 256);
  FUZZ_CHECK(info.RestartOrder >= 0 && (info.RestartOrder == 0 || info.RestartOrder < info.Orders));

  // A little over a tenth of a second: the first ticks of the first rows.
  platform::SongPlay(song);
  std::vector<int16_t> out(2 * 1024);
  for (int block = 0; block < 6; ++block) {
    g_device->Mix(out.data(), 1024);
    const int order = platform::SongGetOrder(song);
    FUZZ_CHECK(order >= 0 && (order == 0 || order < info.Orders));
  }

  // Freed while it sounds: it fades out in the mixer, and the next load releases it.
  platform::SongFree(song);
  FUZZ_CHECK(!platform::GetSongInfo(song).Loaded);
  FUZZ_CHECK(platform::SongGetOrder(song) == 0);
  for (int block = 0; block < 2; ++block) g_device->Mix(out.data(), 1024);  // past the fade
  return 0;
}
