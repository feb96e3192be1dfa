// What the SDL window needs of the X server beyond SDL: a lost connection that ends the
// program cleanly. Xlib's names (Expose, None ...) are macros, so only X11Session.cpp
// includes its headers.
#pragma once

namespace platform {

// From now on, a broken connection to the X server ends the process at once with status 1
// and one line on stderr. Xlib's own handler calls exit(), which would run static
// destructors and atexit handlers against the dead connection.
void EndOnLostX11Connection();

}  // namespace platform
