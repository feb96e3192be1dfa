// The run folder: the current directory for a program that is not installed, the player's
// data folder (with links to the installed data) for an installed one, and the installed
// data itself when the player has no usable data folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/RunFolder.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::RunFolderChoice;
using platform::RunFolderInputs;

// Makes the parent folders first, so a file can be put at any depth in one call. It writes one
// byte, so the result is an ordinary file that exists and is not empty.
void Touch(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << "x";
}

// Returns the stored target of a symbolic link, or "" when the path is not a link or cannot be
// read. So "" also means "a real file or folder stands here", which the checks rely on.
std::string LinkOf(const std::string& path) {
  std::error_code ec;
  const fs::path target = fs::read_symlink(path, ec);
  return ec ? "" : target.string();
}

// A prefix with an installed program and its data, and a home folder, in a fresh folder.
class RunFolder : public ::testing::Test {
 protected:
  // Lays out prefix/bin/korvane beside prefix/share/korvane, which holds the pack Data/Data.pp and
  // one sound file. With the pack present, the share folder counts as an installation. The home
  // folder exists but starts empty.
  void SetUp() override {
    prefix = dir / "usr";
    share = prefix + "/share/korvane";
    home = dir / "home";
    Touch(prefix + "/bin/korvane");
    Touch(share + "/Data/Data.pp");
    Touch(share + "/sound/1.xm");
    fs::create_directories(home);
  }
  // The inputs in the order the cases below use: program path, data-home setting, home, and the
  // password database's home. An empty data-home setting means the default under home applies.
  RunFolderInputs Installed() const { return {prefix + "/bin/korvane", "", home, ""}; }
  // The folder an installed run should choose with the default data home, as in the first case of
  // WhereThePlayersDataFolderIs.
  std::string Player() const { return home + "/.local/share/korvane"; }

  TempDir dir;
  std::string prefix, share, home;
};

// PlayerDataFolder only works out a path, so these cases use homes such as "/h" that need not
// exist. For example, "/x//data/./" is tidied to "/x/data", and "/korvane" is then added.
TEST_F(RunFolder, WhereThePlayersDataFolderIs) {
  struct Case {
    const char* what;
    std::string dataHome, home, passwdHome;
    std::string folder;  // relative to the test's folder; "" for none
  } cases[] = {
      {"the default under HOME", "", "/h", "", "/h/.local/share/korvane"},
      {"XDG_DATA_HOME when it is absolute", "/x/data", "/h", "", "/x/data/korvane"},
      {"a relative XDG_DATA_HOME is ignored", "x/data", "/h", "", "/h/.local/share/korvane"},
      {"trailing slashes and dots are tidied", "/x//data/./", "/h", "", "/x/data/korvane"},
      {"HOME missing: the password database's home", "", "", "/p", "/p/.local/share/korvane"},
      {"a relative HOME counts as missing", "", "h", "/p", "/p/.local/share/korvane"},
      {"no home at all", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::PlayerDataFolder({"/usr/bin/korvane", c.dataHome, c.home, c.passwdHome}),
              c.folder);
  }
}

TEST_F(RunFolder, AProgramWithoutInstalledDataStaysInTheCurrentFolder) {
  // The build's run folder: no share folder beside the program.
  RunFolderChoice c = platform::ChooseRunFolder({dir / "build/game/korvane", "", home, ""});
  // Current comes with an empty Folder: there is nothing to change into.
  EXPECT_EQ(c.Kind, RunFolderChoice::Kind::Current);
  EXPECT_EQ(c.Folder, "");
  // A share folder without the pack is no installation.
  fs::remove(share + "/Data/Data.pp");
  c = platform::ChooseRunFolder(Installed());
  EXPECT_EQ(c.Kind, RunFolderChoice::Kind::Current);
  EXPECT_FALSE(fs::exists(Player())) << "nothing is made in the home folder";
  // Neither is a program path that is not absolute.
  EXPECT_EQ(platform::InstalledShareFolder("usr/bin/korvane"), "");
}

// The first call makes the player's folder and links each top-level entry of the installed data
// into it.
TEST_F(RunFolder, AnInstalledProgramRunsInThePlayersFolderWithLinksToItsData) {
  const RunFolderChoice c = platform::ChooseRunFolder(Installed());
  EXPECT_EQ(c.Kind, RunFolderChoice::Kind::Player);
  EXPECT_EQ(c.Folder, Player());
  EXPECT_EQ(c.Note, "");
  EXPECT_EQ(LinkOf(Player() + "/Data"), share + "/Data");
  EXPECT_EQ(LinkOf(Player() + "/sound"), share + "/sound");
  EXPECT_TRUE(fs::exists(Player() + "/Data/Data.pp"));
  struct stat st;
  ASSERT_EQ(::stat(Player().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "the player's folder is the player's alone";
  // The .local folder made on the way to the player's folder gets the same owner-only mode.
  ASSERT_EQ(::stat((home + "/.local").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Nothing else is made, and the installed data is not touched.
  EXPECT_EQ(std::distance(fs::directory_iterator(Player()), fs::directory_iterator()), 2);
  // Still only Data and sound: nothing was written into the installed data.
  EXPECT_EQ(std::distance(fs::directory_iterator(share), fs::directory_iterator()), 2);
  // The program may be reached through a path with dots: the links are tidy.
  const RunFolderChoice again =
      platform::ChooseRunFolder({prefix + "/bin/../bin/korvane", "", home, ""});
  // The second call finds the links already in place, and they still point at the tidy share path,
  // not at one with "bin/..".
  EXPECT_EQ(again.Folder, Player());
  EXPECT_EQ(LinkOf(Player() + "/Data"), share + "/Data");
}

// Each case prepares the player's folder, runs the choice, and then checks one entry. Links that
// point elsewhere are replaced, dangling links to files are removed, and real files and folders
// are kept.
TEST_F(RunFolder, LinksArePutRightAndThePlayersOwnFilesAreLeftAlone) {
  struct Case {
    const char* what;
    std::function<void(const std::string& folder)> before;
    std::function<void(const std::string& folder)> check;
  } cases[] = {
      {"a link to a data folder that has gone",
       [](const std::string& f) {
         fs::create_directory_symlink("/nonexistent/korvane/Data", f + "/Data");
       },
       [this](const std::string& f) { EXPECT_EQ(LinkOf(f + "/Data"), share + "/Data"); }},
      {"a link to another installed copy",
       [this](const std::string& f) {
         // The other copy really exists, yet the link is still moved to this installation's share
         // folder.
         Touch(dir / "opt/share/korvane/sound/1.xm");
         fs::create_directory_symlink(dir / "opt/share/korvane/sound", f + "/sound");
       },
       [this](const std::string& f) { EXPECT_EQ(LinkOf(f + "/sound"), share + "/sound"); }},
      {"a real Data folder is the player's",
       [](const std::string& f) { Touch(f + "/Data/Data.pp"); },
       [](const std::string& f) {
         // A real folder stays where it is and is not swapped for a link.
         EXPECT_EQ(LinkOf(f + "/Data"), "");
         EXPECT_TRUE(fs::is_directory(f + "/Data"));
       }},
      {"a link file the installed data has is linked",
       [this](const std::string&) { Touch(share + "/moregames.url"); },
       [this](const std::string& f) {
         // Any top-level entry of the installed data is linked, not only Data and sound.
         EXPECT_EQ(LinkOf(f + "/moregames.url"), share + "/moregames.url");
       }},
      {"a link file's link whose file has gone is removed",
       [](const std::string& f) {
         // The link dangles, and share has no Play.url to replace it with, so it is only removed.
         fs::create_symlink("/nonexistent/korvane/Play.url", f + "/Play.url");
       },
       [](const std::string& f) { EXPECT_FALSE(fs::is_symlink(f + "/Play.url")); }},
      {"the player's own link file stays", [](const std::string& f) { Touch(f + "/Play.url"); },
       [](const std::string& f) { EXPECT_TRUE(fs::is_regular_file(f + "/Play.url")); }},
      {"Config.cfg is never touched",
       [](const std::string& f) { std::ofstream(f + "/Config.cfg") << "settings"; },
       [](const std::string& f) {
         std::string text;
         std::ifstream(f + "/Config.cfg") >> text;
         EXPECT_EQ(text, "settings");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole .local tree and the extra share file are cleared each time, so no case sees what
    // an earlier one left.
    fs::remove_all(home + "/.local");
    fs::remove(share + "/moregames.url");
    // Made before `before` runs, because those functions write straight into it.
    fs::create_directories(Player());
    c.before(Player());
    const RunFolderChoice choice = platform::ChooseRunFolder(Installed());
    EXPECT_EQ(choice.Kind, RunFolderChoice::Kind::Player);
    c.check(Player());
    // No entry whose name contains ".new-" may be left behind after the call.
    for (const auto& entry : fs::directory_iterator(Player()))
      EXPECT_EQ(entry.path().string().find(".new-"), std::string::npos)
          << "a leftover " << entry.path();
  }
}

// Shared runs straight from the installed data and explains why in Note.
TEST_F(RunFolder, WithoutAUsableDataFolderTheGameRunsFromItsDataAndSaysSo) {
  struct Case {
    const char* what;
    RunFolderInputs in;
    const char* note;
  } cases[] = {
      {"no home at all", {prefix + "/bin/korvane", "", "", ""}, "no home folder"},
      // A home that is a file stands for one that cannot be written (root writes anywhere).
      {"the data folder cannot be made",
       {prefix + "/bin/korvane", "", dir / "file", ""},
       "cannot make the folder"},
      {"the data folder is a file",
       {prefix + "/bin/korvane", dir / "xdg", home, ""},
       "cannot make the folder"},
  };
  // dir/file is used as a home folder, so nothing can be made under it. dir/xdg/korvane sits where
  // the data folder should be.
  Touch(dir / "file");
  Touch(dir / "xdg/korvane");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunFolderChoice choice = platform::ChooseRunFolder(c.in);
    EXPECT_EQ(choice.Kind, RunFolderChoice::Kind::Shared);
    EXPECT_EQ(choice.Folder, share);
    // The Note must give the reason for this case and also warn that things are "not kept".
    EXPECT_NE(choice.Note.find(c.note), std::string::npos) << choice.Note;
    EXPECT_NE(choice.Note.find("not kept"), std::string::npos) << choice.Note;
  }
}

}  // namespace
