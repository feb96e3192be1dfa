/*
 * Installs Xlib error handlers and sends requests to the X server behind an SDL window. The two
 * handler setters replace Xlib's process-wide handlers; OnError drops only BadWindow errors from
 * SendEvent requests and passes the rest to the handler it displaced, kept in
 * g_previousErrorHandler. ClearMaximizedState and X11WithoutDirectRendering first use X11Of to
 * reach the window's Display, and return at once when SDL reports another window system.
 */
#include "platform/sdl/X11Session.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <initializer_list>

namespace platform {

namespace {

int OnLostConnection(Display*) {
  static const char kMessage[] = "korvane: lost the connection to the display\n";
  // Only write and _exit are used, so no stdio buffers, exit handlers or destructors run against
  // the broken connection.
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  _exit(1);
}

XErrorHandler g_previousErrorHandler = nullptr;

int OnError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  // With no previous handler, every other error is dropped as well.
  return g_previousErrorHandler ? g_previousErrorHandler(display, error) : 0;
}

bool X11Of(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

void EndOnLostX11Connection() { XSetIOErrorHandler(&OnLostConnection); }

void IgnoreEventsToVanishedWindows() {
  XErrorHandler previous = XSetErrorHandler(&OnError);
  // A second window keeps the handler that was there before the first.
  if (previous != &OnError) g_previousErrorHandler = previous;
}

void ClearMaximizedState(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Of(window, info)) return;
  Display* display = info.info.x11.display;
  // The window manager protocol: a client message to the root window asking to remove
  // (action 0) both maximised states.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = info.info.x11.window;
  e.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 0;
  e.xclient.data.l[1] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  e.xclient.data.l[2] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  e.xclient.data.l[3] = 1;  // the request comes from an application
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(display);
}

bool X11WithoutDirectRendering(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Of(window, info)) return false;
  Display* display = info.info.x11.display;
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
    int opcode = 0, event = 0, error = 0;
    // Any one of these extensions being present means direct rendering is possible.
    if (XQueryExtension(display, extension, &opcode, &event, &error)) return false;
  }
  return true;
}

}  // namespace platform
