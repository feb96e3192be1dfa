// The real shell: xdg-open, started with posix_spawn and reaped in the background.
#pragma once

#include <string>

#include "platform/Shell.h"

namespace platform {

class XdgShell : public Shell {
 public:
  // opener: the program to start, looked up in PATH when it has no slash.
  explicit XdgShell(std::string opener = "xdg-open") : opener_(std::move(opener)) {}

 protected:
  bool Launch(const std::string& target) override;

 private:
  std::string opener_;
};

}  // namespace platform
