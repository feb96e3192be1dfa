// The picture pack readers on any file: the entry-by-entry reader (LoadPackImage) and the
// whole-pack load (LoadGraphics) either load pictures or throw PackError, never crash.
// The two agree: a fault that stops LoadPackImage at entry 40 (the first one the holders
// take) stops LoadGraphics at once with the same message, and a picture they both load
// is the same picture. After LoadGraphics the holders, in load order, are a run of filled
// slots followed by empty ones, and every mirror is its game image turned left to right.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzCheck.h"
#include "gfx/Graphics.h"
#include "platform/Platform.h"

namespace {

std::string g_packPath;
platform::DisplayDevice* g_display = nullptr;

void RemovePack() { ::unlink(g_packPath.c_str()); }

void WritePack(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(g_packPath.c_str(), "wb");
  FUZZ_CHECK(f != nullptr);
  FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, f) == size);
  FUZZ_CHECK(std::fclose(f) == 0);
}

bool SamePicture(const platform::Surface& a, const platform::Surface& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() && a.Pixels() == b.Pixels() &&
         a.HasColorKey() == b.HasColorKey() && a.ColorKey() == b.ColorKey();
}

bool IsMirror(const platform::Surface& original, const platform::Surface& mirrored) {
  if (original.Width() != mirrored.Width() || original.Height() != mirrored.Height()) return false;
  const int w = original.Width(), h = original.Height();
  const auto& from = original.Pixels();
  const auto& to = mirrored.Pixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (to[size_t(y) * w + x] != from[size_t(y) * w + (w - 1 - x)]) return false;
  return mirrored.HasColorKey() && mirrored.ColorKey() == original.ColorKey();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::UseHeadlessPlatform();
  static platform::DisplayDevice display;
  g_display = &display;
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir && *dir ? dir : "/tmp") + "/korvane-pack-fuzz-XXXXXX";
  const int fd = ::mkstemp(path.data());
  FUZZ_CHECK(fd >= 0);
  ::close(fd);
  g_packPath = path;
  std::atexit(RemovePack);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WritePack(data, size);
  platform::DisplayDevice& dd = *g_display;

  platform::SurfacePtr single;
  std::string singleError;
  try {
    single = LoadPackImage(dd, g_packPath, 40);
    FUZZ_CHECK(single != nullptr);  // the in-memory display makes every surface
  } catch (const PackError& e) {
    singleError = e.what();
    FUZZ_CHECK(!singleError.empty());
  }

  FreeGraphics();
  std::string loadError;
  try {
    LoadGraphics(dd, g_packPath);
  } catch (const PackError& e) {
    loadError = e.what();
    FUZZ_CHECK(!loadError.empty());
  }

  // Slots in the order LoadGraphics fills them.
  std::vector<platform::Surface*> slots;
  for (auto& s : MenuImages) slots.push_back(s.get());
  for (auto& s : GameImages) slots.push_back(s.get());
  for (auto& s : MirroredImages) slots.push_back(s.get());
  size_t filled = 0;
  while (filled < slots.size() && slots[filled]) ++filled;
  for (size_t i = filled; i < slots.size(); ++i) FUZZ_CHECK(slots[i] == nullptr);
  FUZZ_CHECK(loadError.empty() == (filled == slots.size()));

  if (!singleError.empty()) {
    FUZZ_CHECK(loadError == singleError);
    FUZZ_CHECK(filled == 0);
  } else if (MenuImages[0]) {
    FUZZ_CHECK(SamePicture(*single, *MenuImages[0]));
  }
  for (int i = 0; i < 12; ++i)
    if (MirroredImages[i]) FUZZ_CHECK(IsMirror(*GameImages[i], *MirroredImages[i]));

  FreeGraphics();
  return 0;
}
