// The run folder: the current directory while the game runs, in which it reaches every file
// by its relative name (Data/Data.pp, sound/1.xm, sound/2.xm, Config.cfg and the link files
// moregames.url, Play.url and ormigo.exe).
//
// - Not installed (no share folder beside the program, as in the build's run folder): the
//   current directory is the run folder, as the game was started.
// - Installed: the program is P/bin/korvane and its data P/share/korvane/ (found from the
//   program's own path, so the prefix P can be anything). The run folder is the player's data
//   folder, $XDG_DATA_HOME/korvane/ (XDG_DATA_HOME only when it is absolute; otherwise
//   $HOME/.local/share/korvane/, HOME from the password database when it is not set). It is
//   created with mode 0700 when missing, and holds the player's Config.cfg beside links to
//   the installed data: Data and sound always, a link file when the share folder has one.
//   A link that points elsewhere (an older or another installed copy) or nowhere is put
//   right with an atomic rename; a link file's link whose file has gone is removed; a file
//   or folder of one of those names that is not a link is the player's own and is left as
//   it is. The installed data is only read.
// - Installed, but no data folder can be had (no home, a read-only home, links that cannot
//   be made): the run folder is the share folder itself, where the game runs with what it
//   finds and the settings and scores cannot be saved; Note says so in one line.
//
// Two installed copies started one after the other each point the links at their own data;
// started at the same time by one player, the first reads the second's data from then on.
#pragma once

#include <string>

namespace platform {

// What the choice depends on: the program's path and the player's environment.
struct RunFolderInputs {
  std::string Program;     // absolute path of the running program
  std::string DataHome;    // $XDG_DATA_HOME, empty when not set
  std::string Home;        // $HOME, empty when not set
  std::string PasswdHome;  // the home folder in the password database, or empty
};

struct RunFolderChoice {
  enum class Kind {
    Current,  // stay in the current directory
    Player,   // the player's data folder, prepared
    Shared,   // the installed share folder, read-only
  } Kind = Kind::Current;
  std::string Folder;  // the folder to change to (empty for Current)
  std::string Note;    // one line for stderr when the game runs without saving, else empty
};

// The installed share folder of a program at this path ("" when there is none).
std::string InstalledShareFolder(const std::string& program);
// The player's data folder for these inputs ("" when there is no absolute one).
std::string PlayerDataFolder(const RunFolderInputs& in);

// Chooses the run folder and, for an installed program, prepares the player's data folder
// (folders and links). Changes no current directory.
RunFolderChoice ChooseRunFolder(const RunFolderInputs& in);

// The program's start: chooses the run folder from /proc/self/exe and the environment,
// changes to it, prints the note, and makes sure the picture pack is there. False, with one
// line in error naming what is missing, when the game cannot run.
bool EnterRunFolder(std::string& error);

}  // namespace platform
