// The benchmarks' own option, --pack=FILE, the picture pack to load. Without it the pack is
// the one in the current folder, or else the one of the run folder beside the benchmarks'.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>

// Takes --pack=FILE out of the arguments (the rest belongs to Google Benchmark) and returns
// the pack's path.
inline std::string TakePackOption(int& argc, char** argv, const std::string& fileName) {
  std::string path;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--pack=", 7) == 0)
      path = argv[i] + 7;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  if (!path.empty()) return path;
  if (std::filesystem::exists(fileName)) return fileName;
  const auto beside = std::filesystem::path(argv[0]).parent_path() / ".." / "game" / fileName;
  return std::filesystem::exists(beside) ? beside.string() : fileName;
}
