// The shell: hands a file or a web page to the desktop to open, and does not wait for it.
//
// - OpenFile opens a file with the desktop's handler for it. An Internet shortcut (a name
//   ending in ".url": an [InternetShortcut] section with a URL= line) is read instead, and
//   only an http or https URL found there is opened. A file that does not exist, a shortcut
//   without such a URL and a launch that the system refuses do nothing.
// - OpenUrl opens an http or https URL in the browser; any other text does nothing.
//
// Nothing is reported: the program goes on as if the launch had happened. The real backend
// starts xdg-open with posix_spawn (never through a shell), with the target as its one
// argument, and reaps it in the background so that no finished child is left behind. The
// headless backend records what it would have launched.
//
// Single-threaded: called from the window thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Shell {
 public:
  virtual ~Shell() = default;
  void OpenFile(const std::string& path);
  void OpenUrl(const std::string& url);

 protected:
  // Hands target (an absolute file path or a web URL) to the desktop. False when the launch
  // could not be started.
  virtual bool Launch(const std::string& target) = 0;
};

// The http or https URL of an Internet shortcut's text, if it has one. Keys and the section
// name match without regard to case; the first URL= line of the section counts.
std::optional<std::string> InternetShortcutUrl(std::string_view text);
// An http:// or https:// URL with a host part and no blanks or control characters.
bool IsWebUrl(std::string_view url);

// Records launches instead of making them.
class RecordingShell : public Shell {
 public:
  const std::vector<std::string>& Launched() const { return launched_; }
  void Clear() { launched_.clear(); }

 protected:
  bool Launch(const std::string& target) override {
    launched_.push_back(target);
    return true;
  }

 private:
  std::vector<std::string> launched_;
};

}  // namespace platform
