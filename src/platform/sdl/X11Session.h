// What the SDL window needs of the X server beyond SDL: a lost connection that ends the
// program cleanly, errors of SDL's own that must not end it, the window manager's maximised
// state, and whether OpenGL can run on the GPU. Xlib's names (Expose, None ...) are macros,
// so only X11Session.cpp includes its headers. On another window system every call does
// nothing and answers false.
#pragma once

struct SDL_Window;

namespace platform {

// From now on, a broken connection to the X server ends the process at once with status 1
// and one line on stderr. Xlib's own handler calls exit(), which would run static
// destructors and atexit handlers against the dead connection.
void EndOnLostX11Connection();

// From now on, an event the program sends to a window that no longer exists is dropped
// instead of ending the program: SDL wakes its event wait with an event to its own window
// over a second connection, which the server can read after the window was destroyed at
// exit, and it answers drag-and-drop and clipboard requests at the windows of other clients,
// which can vanish at any moment. Every other X error goes to the handler that was there
// before (SDL's, which ends the program as Xlib's does).
void IgnoreEventsToVanishedWindows();

// Asks the window manager to take the window out of its maximised states (vertical,
// horizontal or both), which would otherwise keep the window at the maximised size.
void ClearMaximizedState(SDL_Window* window);

// True on an X server that offers no direct rendering (neither DRI3, DRI2 nor NVIDIA's
// GLX): OpenGL can then only run in software.
bool X11WithoutDirectRendering(SDL_Window* window);

}  // namespace platform
