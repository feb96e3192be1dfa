/*
 * Opens files and web addresses through Shell::Launch after checking them. OpenFile reads at most
 * 64 KiB of a .url file and launches only the web address under its InternetShortcut section; any
 * other file is launched by absolute path. IsWebUrl accepts only http or https with a host and no
 * blanks or control characters, and OpenUrl launches nothing else.
 */
#include "platform/Shell.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace platform {

namespace {

// A shortcut is a few lines; nothing past this is read.
constexpr size_t kLongestShortcut = 64 * 1024;

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsShortcut(const std::string& path) {
  // The name must be longer than the suffix: a bare ".url" is not a shortcut.
  return path.size() > 4 && EqualNoCase(std::string_view(path).substr(path.size() - 4), ".url");
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buffer[4096];
  // When the working directory cannot be read, also when it is longer than the buffer, the empty
  // result makes OpenFile launch nothing.
  if (!::getcwd(buffer, sizeof buffer)) return {};
  return std::string(buffer) + "/" + path;
}

}  // namespace

bool IsWebUrl(std::string_view url) {
  size_t hostStart = 0;
  if (StartsWithNoCase(url, "http://"))
    hostStart = 7;
  else if (StartsWithNoCase(url, "https://"))
    hostStart = 8;
  else
    return false;
  if (url.size() == hostStart || url[hostStart] == '/') return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F;
  });
}

std::optional<std::string> InternetShortcutUrl(std::string_view text) {
  // A leading three-byte marker is dropped so the first line can still be a section header.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  bool inSection = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.starts_with('[')) {
      // Every header resets the state, so keys under other sections are skipped; a header without
      // the closing bracket counts as another section.
      inSection = line.ends_with(']') &&
                  EqualNoCase(Trim(line.substr(1, line.size() - 2)), "InternetShortcut");
      continue;
    }
    if (!inSection) continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || !EqualNoCase(Trim(line.substr(0, equals)), "URL"))
      continue;
    const std::string_view url = Trim(line.substr(equals + 1));
    // Only the first URL key in the section counts: a non-web address there ends the search rather
    // than trying a later one.
    if (!IsWebUrl(url)) return std::nullopt;
    return std::string(url);
  }
  return std::nullopt;
}

void Shell::OpenFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return;
  if (IsShortcut(path)) {
    std::string text(kLongestShortcut, '\0');
    file.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(file.gcount()));
    if (const auto url = InternetShortcutUrl(text)) Launch(*url);
    return;
  }
  // An absolute path: the opener never takes the name for an option.
  const std::string absolute = Absolute(path);
  if (!absolute.empty()) Launch(absolute);
}

void Shell::OpenUrl(const std::string& url) {
  if (IsWebUrl(url)) Launch(url);
}

}  // namespace platform
