/*
 * Picks and enters the folder the game runs in. EnterRunFolder gathers the program path,
 * XDG_DATA_HOME, HOME and, only when neither variable is absolute, the password entry's home;
 * ChooseRunFolder then finds the installed data beside the program and builds a per-player folder
 * of symbolic links into it. If that folder cannot be made or linked, the shared data folder is
 * used with a note; with no installed data the current folder stays. Either way the pack must then
 * be in the current folder.
 */
#include "platform/RunFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

// Where the data lies relative to the installed program's folder.
#ifndef KORVANE_SHARE_FROM_BIN
#define KORVANE_SHARE_FROM_BIN "../share/korvane"
#endif

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPack = "Data/Data.pp";
// Always linked: the game cannot run without them.
constexpr const char* kDataFolders[] = {"Data", "sound"};
// Linked when the installed data has them.
constexpr const char* kLinkFiles[] = {"moregames.url", "Play.url", "ormigo.exe"};

bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The target of a symbolic link; false when the name is no link.
bool ReadLink(const std::string& path, std::string& target) {
  std::vector<char> buffer(4096);
  const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
  // A result filling the buffer may be cut short, so it counts as no link.
  if (n < 0 || size_t(n) >= buffer.size()) return false;
  target.assign(buffer.data(), size_t(n));
  return true;
}

std::string Reason(int error) { return std::strerror(error); }

// Creates the folder and its missing parents with mode 0700.
bool MakeFolders(const std::string& folder, std::string& error) {
  std::string path;
  // Starting at 1 skips the root's slash; each prefix before a slash, then the whole path, is made
  // in turn: /home/a/x makes /home, /home/a and /home/a/x.
  for (size_t i = 1; i <= folder.size(); ++i) {
    if (i < folder.size() && folder[i] != '/') continue;
    path = folder.substr(0, i);
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
      error = folder + (path == folder ? "" : " (" + path + ")") + ": " + Reason(errno);
      return false;
    }
  }
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) {
    error = folder + ": " + Reason(errno);
    return false;
  }
  // EEXIST above is accepted for any kind of file, so the kind is checked here.
  if (!S_ISDIR(st.st_mode)) {
    error = folder + ": not a folder";
    return false;
  }
  return true;
}

// Makes name a link to target unless it already is one, or is something of the player's.
bool KeepLink(const std::string& name, const std::string& target, std::string& error) {
  std::string current;
  struct stat st;
  // A link to another target is replaced, an existing name that is no link is kept, and a missing
  // name is created.
  if (ReadLink(name, current)) {
    if (current == target) return true;
  } else if (::lstat(name.c_str(), &st) == 0) {
    return true;  // the player's own file or folder
  }
  // A new link beside the name, renamed over it: the name never goes missing.
  const std::string fresh = name + ".new-" + std::to_string(::getpid());
  ::unlink(fresh.c_str());
  // The temporary name carries the process id, so two programs starting at once do not share it.
  if (::symlink(target.c_str(), fresh.c_str()) != 0 || ::rename(fresh.c_str(), name.c_str()) != 0) {
    error = name + ": " + Reason(errno);
    ::unlink(fresh.c_str());
    return false;
  }
  return true;
}

// Removes name when it is a link to nothing.
void DropDanglingLink(const std::string& name) {
  std::string target;
  struct stat st;
  // stat follows the link, so it fails when the target is gone while readlink still succeeds.
  if (ReadLink(name, target) && ::stat(name.c_str(), &st) != 0) ::unlink(name.c_str());
}

}  // namespace

std::string InstalledShareFolder(const std::string& program) {
  if (!IsAbsolute(program)) return "";
  // Example: /usr/games/bin/korvane gives /usr/games/share/korvane, kept only if Data/Data.pp is a
  // regular file in it.
  const fs::path share =
      (fs::path(program).parent_path() / KORVANE_SHARE_FROM_BIN).lexically_normal();
  std::string folder = share.string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return IsRegularFile(folder + "/" + kPack) ? folder : "";
}

std::string PlayerDataFolder(const RunFolderInputs& in) {
  // A relative XDG_DATA_HOME or HOME is passed over for the next source; HOME /home/a gives
  // /home/a/.local/share/korvane.
  if (IsAbsolute(in.DataHome))
    return (fs::path(in.DataHome) / "korvane").lexically_normal().string();
  const std::string& home = IsAbsolute(in.Home) ? in.Home : in.PasswdHome;
  if (!IsAbsolute(home)) return "";
  return (fs::path(home) / ".local/share/korvane").lexically_normal().string();
}

RunFolderChoice ChooseRunFolder(const RunFolderInputs& in) {
  RunFolderChoice choice;
  const std::string share = InstalledShareFolder(in.Program);
  // With no installed data the choice has no folder, and EnterRunFolder stays in the current
  // folder.
  if (share.empty()) return choice;

  auto shared = [&](const std::string& why) {
    choice.Kind = RunFolderChoice::Kind::Shared;
    choice.Folder = share;
    choice.Note = why + "; the settings and scores are not kept";
    return choice;
  };
  const std::string folder = PlayerDataFolder(in);
  if (folder.empty()) return shared("no home folder to keep the settings in");
  std::string error;
  if (!MakeFolders(folder, error)) return shared("cannot make the folder " + error);
  for (const char* name : kDataFolders)
    if (!KeepLink(folder + "/" + name, share + "/" + name, error))
      return shared("cannot link the game's data into " + error);
  for (const char* name : kLinkFiles) {
    const std::string link = folder + "/" + name, target = share + "/" + name;
    // Optional files are linked only when the installed data has them; otherwise a leftover link
    // to a removed file is dropped.
    if (::access(target.c_str(), F_OK) == 0)
      KeepLink(link, target, error);  // the game goes on without a link file
    else
      DropDanglingLink(link);
  }
  choice.Kind = RunFolderChoice::Kind::Player;
  choice.Folder = folder;
  return choice;
}

bool EnterRunFolder(std::string& error) {
  RunFolderInputs in;
  std::error_code ec;
  // On failure Program stays empty, so no installed data is found.
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) in.Program = program.string();
  if (const char* v = std::getenv("XDG_DATA_HOME")) in.DataHome = v;
  if (const char* v = std::getenv("HOME")) in.Home = v;
  if (!IsAbsolute(in.DataHome) && !IsAbsolute(in.Home)) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) in.PasswdHome = pw->pw_dir;
  }

  const RunFolderChoice choice = ChooseRunFolder(in);
  if (!choice.Folder.empty() && ::chdir(choice.Folder.c_str()) != 0) {
    error = "cannot enter " + choice.Folder + " (" + Reason(errno) + ")";
    return false;
  }
  if (!choice.Note.empty()) std::fprintf(stderr, "korvane: %s\n", choice.Note.c_str());
  // Checked relative to the current folder, whether one was entered or the start folder kept.
  if (!IsRegularFile(kPack)) {
    const fs::path here = fs::current_path(ec);
    error = std::string(kPack) + ": the game's pictures are not in " +
            (ec ? std::string("the current folder") : here.string()) +
            "; start korvane in its run folder or install it";
    return false;
  }
  return true;
}

}  // namespace platform
