// The shell: which targets reach the desktop's opener, and how the real opener is started.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/Shell.h"
#include "platform/shell/XdgShell.h"
#include "support/TempDir.h"

namespace {

// Written byte for byte, so the "\r\n" and byte-order-mark cases reach the parser as they are.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The cases show that section and key names match in any case, that a leading byte-order mark and
// spaces around the value are skipped, and that only the first URL in [InternetShortcut] counts. A
// value is refused when its scheme is not http or https, when it holds a space, or when it is
// empty or has no host.
TEST(Shell, OnlyTheWebUrlOfAnInternetShortcutIsTaken) {
  struct Case {
    const char* text;
    const char* url;  // null: nothing is opened
  } cases[] = {
      // clang-format off
      {"[InternetShortcut]\r\nURL=http://example.org/games\r\n", "http://example.org/games"},
      {"\xEF\xBB\xBF[internetshortcut]\nurl = HTTPS://example.org/x?a=1&b \n", "HTTPS://example.org/x?a=1&b"},
      {"[Other]\nURL=http://wrong.example\n[InternetShortcut]\nIconIndex=0\nURL=https://right.example\n",
       "https://right.example"},
      {"[InternetShortcut]\nURL=https://first.example\nURL=https://second.example\n", "https://first.example"},
      {"URL=http://outside.example\n", nullptr},  // no section
      {"[InternetShortcut]\nURL=file:///etc/passwd\n", nullptr},
      {"[InternetShortcut]\nURL=javascript:alert(1)\n", nullptr},
      {"[InternetShortcut]\nURL=--help\n", nullptr},
      {"[InternetShortcut]\nURL=http://two words.example\n", nullptr},
      {"[InternetShortcut]\nURL=http://\n", nullptr},
      {"[InternetShortcut]\nURL=\n", nullptr},
      {"[InternetShortcut]\nWorkingDirectory=C:\\\n", nullptr},
      {"", nullptr},
      // clang-format on
  };
  for (const Case& c : cases) {
    const auto url = platform::InternetShortcutUrl(c.text);
    if (c.url) {
      ASSERT_TRUE(url.has_value()) << c.text;
      EXPECT_EQ(*url, c.url);
    } else {
      EXPECT_FALSE(url.has_value()) << c.text << " gave " << url.value_or("");
    }
  }
}

// RecordingShell lists what it would launch. A .url file is opened as its URL, another existing
// file as its path, and a refused or missing target gives nothing.
TEST(Shell, FilesAndUrlsReachTheOpenerOnlyWhenTheyShould) {
  TempDir dir;
  WriteText(dir / "more.url", "[InternetShortcut]\nURL=https://games.example/more\n");
  WriteText(dir / "bad.URL", "[InternetShortcut]\nURL=ftp://files.example\n");
  WriteText(dir / "companion.exe", "binary");
  platform::RecordingShell shell;
  shell.OpenFile(dir / "more.url");
  shell.OpenFile(dir / "bad.URL");
  shell.OpenFile(dir / "missing.url");
  shell.OpenFile(dir / "companion.exe");
  shell.OpenUrl("http://127.0.0.1:8642/cgi/version.pl?prg=Korvane&show&type=0");
  shell.OpenUrl("-x");
  shell.OpenUrl("file:///etc/passwd");
  EXPECT_EQ(shell.Launched(), (std::vector<std::string>{
                                  "https://games.example/more",
                                  dir / "companion.exe",
                                  "http://127.0.0.1:8642/cgi/version.pl?prg=Korvane&show&type=0",
                              }));
}

// A relative name that begins with "-" must reach the opener as an absolute path, so it cannot be
// read as an option.
TEST(Shell, ARelativeFileIsHandedOverWithItsFullPath) {
  TempDir dir;
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  WriteText("-companion", "x");  // a name that looks like an option
  platform::RecordingShell shell;
  shell.OpenFile("-companion");
  // The old folder is restored before any ASSERT can end the test early, so later tests do not run
  // inside the removed temporary folder.
  ASSERT_EQ(chdir(cwd), 0);
  ASSERT_EQ(shell.Launched().size(), 1u);
  EXPECT_EQ(shell.Launched()[0].front(), '/');
  EXPECT_TRUE(shell.Launched()[0].ends_with("/-companion"));
}

// Children of this process that have ended but were not collected.
int Zombies() {
  // Reads /proc/<entry>/stat for each entry. Entries that are not processes fail the getline and
  // are skipped.
  int n = 0;
  DIR* proc = opendir("/proc");
  while (dirent* e = readdir(proc)) {
    std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    char state = 0;
    int ppid = 0;
    rest >> state >> ppid;
    n += state == 'Z' && ppid == getpid();
  }
  closedir(proc);
  return n;
}

// The script writes to a .part file and then renames it, so the poll below never reads a
// half-written file.
TEST(XdgShell, StartsTheOpenerWithTheTargetAsItsOneArgumentAndReapsIt) {
  TempDir dir;
  const std::string opener = dir / "opener";
  const std::string out = dir / "args";
  // Records its arguments one a line, then ends at once.
  WriteText(opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + out +
                        ".part\nmv " + out + ".part " + out + "\n");
  ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
  platform::XdgShell shell(opener);
  // If the URL went through a shell, the $(touch ...) would run and create "pwned".
  const std::string url = "https://example.org/a?b=1&c=$(touch${IFS}" + dir.Path() + "/pwned);d'`";
  shell.OpenUrl(url);

  std::string args;
  // Waits for the file for up to 200 × 20 ms, about 4 s.
  for (int i = 0; i < 200 && args.empty(); ++i) {
    std::ifstream in(out);
    // Reading up to '\0' takes the whole file, with all its lines, in one go.
    std::getline(in, args, '\0');
    if (args.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(args, url + "\n") << "one argument, passed as it is, never through a shell";
  EXPECT_FALSE(std::ifstream(dir / "pwned").good());

  int zombies = Zombies();
  // Polls for up to about 2 s, so an opener that has just ended has time to be collected.
  for (int i = 0; i < 100 && zombies > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    zombies = Zombies();
  }
  EXPECT_EQ(zombies, 0) << "the finished opener is collected";
}

// With no opener to start, no child process is left behind uncollected.
TEST(XdgShell, AMissingOpenerDoesNothing) {
  platform::XdgShell shell("/nonexistent/xdg-open");
  shell.OpenUrl("https://example.org/");
  EXPECT_EQ(Zombies(), 0);
}

}  // namespace
