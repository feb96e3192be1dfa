// The main window: one 800 x 600 client area titled "Korvane", windowed or full screen,
// with the events the program reacts to. The real backend is SDL2; the headless one
// records what was asked of it and plays back scripted events. Game controllers report
// through the window as well, as the key and wheel events of the keys they stand in for
// (sdl/ControllerMap.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/Surface.h"
#include "platform/Types.h"

namespace platform {

enum class EventType {
  Activate,      // the application became active
  Deactivate,    // the application lost the focus
  Minimize,      // the window was minimised
  Restore,       // the window came back from being minimised
  CloseRequest,  // close box, Alt+F4, window manager
  Maximize,      // the maximise button
  Move,          // the window moved
  MouseMove,     // X, Y in client pixels; DX, DY the motion since the last MouseMove
  MouseDown,     // Button (1 left, 2 middle, 3 right), X, Y
  MouseUp,       // Button, X, Y
  MouseWheel,    // Wheel: positive away from the user
  KeyDown,       // VirtualKey, ScanCode, Alt
  KeyUp,         // VirtualKey, ScanCode
  Expose,        // the window must be drawn again
  Resize,        // the user changed the client size to X x Y
  // A game controller was disconnected (the keys it held went up just before).
  ControllerLost,
};

struct Event {
  EventType Type = EventType::Expose;
  int32_t X = 0, Y = 0;
  int32_t DX = 0, DY = 0;
  int32_t Button = 0;
  int32_t Wheel = 0;
  uint16_t VirtualKey = 0;  // Windows-style virtual-key code
  uint8_t ScanCode = 0;     // keyboard scan code (Esc 1 ... Down 208)
  bool Alt = false;
};

class Window {
 public:
  virtual ~Window() = default;
  // Opens the window, hidden until Show. False with a message when that is impossible.
  virtual bool Open(const std::string& title, int clientW, int clientH, std::string& error) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;

  // Next pending event, if any.
  virtual bool PollEvent(Event& e) = 0;
  // Returns at once when an event is pending, otherwise sleeps for timeoutMs (callers pass
  // at most the time to the next frame); events arriving meanwhile wait in the queue.
  virtual void WaitEvent(uint32_t timeoutMs) = 0;
  // For a screen that changes only on input: sleeps until an event arrives or timeoutMs
  // pass, and returns true. Returns false at once, without sleeping, when an event is
  // already waiting or when the window cannot be woken by every kind of input it reports
  // (the caller then waits by WaitEvent, frame by frame).
  virtual bool WaitForInput(uint32_t timeoutMs) {
    (void)timeoutMs;
    return false;
  }

  // Full screen covers the desktop with the 800 x 600 picture scaled to fit, aspect kept.
  virtual void SetFullscreen(bool fullscreen) = 0;
  virtual bool IsFullscreen() const = 0;
  // Sizeable window with caption, or no border.
  virtual void SetBorder(bool sizeableWithCaption) = 0;
  virtual void SetClientSize(int w, int h) = 0;
  // Moves the outer window's top-left corner to (x, y) on the screen.
  virtual void SetPosition(int x, int y) = 0;
  virtual TRect GetWindowRect() = 0;  // outer window, screen coordinates
  virtual TRect GetClientRect() = 0;  // (0, 0, client width, client height)
  virtual TPoint ClientToScreen(TPoint p) = 0;
  virtual TSize DesktopSize() = 0;
  virtual void Minimize() = 0;
  virtual void Show() = 0;

  // Shows the picture (800 x 600) in the window.
  virtual void Present(const Surface& picture) = 0;

  // Cursor visibility works as a counter: shown while it is 0 or more.
  virtual int ShowCursor(bool show) = 0;
  virtual void WarpCursor(int x, int y) = 0;  // client coordinates
  // Relative pointer mode: the pointer is hidden and held inside the window, and MouseMove
  // events keep reporting the motion (DX, DY) even where the pointer could go no further;
  // X, Y stay at the last position the pointer had before the mode began. Off: the pointer
  // moves freely and shows according to the cursor counter.
  virtual void SetRelativeMouse(bool on) = 0;
  virtual bool RelativeMouse() const = 0;
};

}  // namespace platform
