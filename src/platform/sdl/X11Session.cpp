#include "platform/sdl/X11Session.h"

#include <X11/Xlib.h>
#include <unistd.h>

namespace platform {

namespace {

int OnLostConnection(Display*) {
  static const char kMessage[] = "korvane: lost the connection to the display\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  _exit(1);
}

}  // namespace

void EndOnLostX11Connection() { XSetIOErrorHandler(&OnLostConnection); }

}  // namespace platform
