// Build-time generator of every asset the game needs.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "AssetGen.h"

// Parses option and value pairs, then writes pictures, sounds and tunes with defaults of "." for
// both folders. Icons are written only when --icons is given. Exits 2 on an unknown option and 1
// when any writer throws.
int main(int argc, char** argv) {
  std::string runDir = ".", genDir = ".", preview = "pack-preview.bmp", icons;
  // Stepping by two with i + 1 < argc ignores a final option that has no value.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--run-dir"))
      runDir = argv[i + 1];
    else if (!std::strcmp(argv[i], "--gen-dir"))
      genDir = argv[i + 1];
    else if (!std::strcmp(argv[i], "--preview"))
      preview = argv[i + 1];
    else if (!std::strcmp(argv[i], "--icons"))
      icons = argv[i + 1];
    else {
      std::fprintf(stderr, "assetgen: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  try {
    WritePictures(runDir, preview);
    WriteSounds(genDir);
    WriteTunes(runDir);
    if (!icons.empty()) WriteIcons(icons);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
