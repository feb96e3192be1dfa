// The module player reads tune files itself: only XM modules are played, and nothing in a
// file can make the player start another program.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sound/ModulePlayer.h"

namespace {

namespace fs = std::filesystem;

class ModuleFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory name carries the process id, so test processes running at the same time use
    // separate folders.
    dir_ = fs::path(testing::TempDir()) / ("korvane_modules_" + std::to_string(getpid()));
    fs::create_directories(dir_ / "bin");
    // Stand-ins for the unpackers a module library may start: each leaves a mark.
    for (const char* tool : {"unrar", "unmo3", "unzip", "gzip", "bzip2", "xz"}) {
      const fs::path script = dir_ / "bin" / tool;
      // Each script creates the file "started" in the test directory and exits with status 1, so
      // any run of one leaves a mark that SomethingStarted finds.
      std::ofstream(script) << "#!/bin/sh\ntouch '" << (dir_ / "started").string() << "'\nexit 1\n";
      // owner_all gives the owner read, write and execute rights, which the shell needs to run the
      // script.
      fs::permissions(script, fs::perms::owner_all);
    }
    const char* path = std::getenv("PATH");
    // An unset PATH is saved as an empty string, so TearDown then sets PATH to empty rather than
    // unsetting it.
    savedPath_ = path ? path : "";
    // Putting the scripts' folder first in PATH makes them found before any program of the same
    // name elsewhere.
    setenv("PATH", ((dir_ / "bin").string() + ":" + savedPath_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    fs::remove_all(dir_);
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path file = dir_ / name;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return file.string();
  }
  // Pads the head with 0x5A bytes up to size, or cuts it to size: "Extended Module: " is 17
  // characters, so size 17 leaves the signature and nothing after it.
  static std::vector<uint8_t> StartingWith(const std::string& head, size_t size = 100) {
    std::vector<uint8_t> bytes(head.begin(), head.end());
    bytes.resize(size, 0x5A);
    return bytes;
  }
  bool SomethingStarted() const { return fs::exists(dir_ / "started"); }

  fs::path dir_;
  std::string savedPath_;
};

TEST_F(ModuleFiles, PackedOrForeignFilesAreRefusedWithoutStartingAnything) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"RAR archive", StartingWith("Rar!\x1a\x07\x00")},
      {"MO3 module", StartingWith("MO3\x05")},
      {"gzip stream", StartingWith("\x1f\x8b\x08")},
      {"ZIP archive", StartingWith("PK\x03\x04")},
      {"ProTracker module", StartingWith(std::string(1080, ' ') + "M.K.", 2000)},
      {"XM signature, nothing after it", StartingWith("Extended Module: ", 17)},
      {"XM signature, damaged header", StartingWith("Extended Module: tune", 80)},
      {"empty file", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case is written under the same .xm name, so the name alone cannot tell the player to
    // refuse it.
    const std::string file = Write("2.xm", c.bytes);
    EXPECT_EQ(platform::SongLoadFromFile(file.c_str()), 0u);
    EXPECT_FALSE(SomethingStarted());
    // Removing the mark lets each case be judged alone.
    fs::remove(dir_ / "started");
  }
  // A file that does not exist also gives handle 0.
  EXPECT_EQ(platform::SongLoadFromFile((dir_ / "absent.xm").c_str()), 0u);
}

TEST_F(ModuleFiles, TheGamesTunesLoadFromTheirFiles) {
  // Tests run in the game's run folder.
  for (const char* tune : {"sound/1.xm", "sound/2.xm"}) {
    // These relative paths only resolve when the working directory is the run folder.
    const platform::SongHandle song = platform::SongLoadFromFile(tune);
    EXPECT_NE(song, 0u) << tune;
    // A positive order count shows the header was actually read, not just that a handle came back.
    EXPECT_GT(platform::GetSongInfo(song).Orders, 0) << tune;
    platform::SongFree(song);
  }
  EXPECT_FALSE(SomethingStarted());
}

}  // namespace
