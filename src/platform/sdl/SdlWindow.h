// The main window on SDL2. The picture is handed to the window by a Presenter (GPU texture
// or the window's own surface, Presenter.h) and placed as PictureView says: scaled to fit,
// aspect kept (full screen: the desktop); pointer positions map back to the picture through
// the same placement. Game controllers report through the window (SdlControllers.h).
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "platform/Window.h"
#include "platform/sdl/KeyTables.h"
#include "platform/sdl/PictureView.h"
#include "platform/sdl/SdlControllers.h"
#include "platform/sdl/WindowEvents.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

class Presenter;

class SdlWindow : public Window {
 public:
  SdlWindow();
  ~SdlWindow() override;
  // Starts SDL's video subsystem; false with a message when there is no display.
  bool Init(std::string& error);

  bool Open(const std::string& title, int clientW, int clientH, std::string& error) override;
  void Close() override;
  bool IsOpen() const override { return window_ != nullptr; }
  bool PollEvent(Event& e) override;
  void WaitEvent(uint32_t timeoutMs) override;
  bool WaitForInput(uint32_t timeoutMs) override;
  void SetFullscreen(bool fullscreen) override;
  bool IsFullscreen() const override { return fullscreen_; }
  void SetBorder(bool sizeableWithCaption) override;
  void SetClientSize(int w, int h) override;
  void SetPosition(int x, int y) override;
  TRect GetWindowRect() override;
  TRect GetClientRect() override;
  TPoint ClientToScreen(TPoint p) override;
  TSize DesktopSize() override;
  void Minimize() override;
  void Show() override;
  void Present(const Surface& picture) override;
  int ShowCursor(bool show) override;
  void WarpCursor(int x, int y) override;
  void SetRelativeMouse(bool on) override;
  bool RelativeMouse() const override { return relative_; }

  // How the picture reaches the window (for the record: "window surface" or "renderer (...)").
  std::string PresenterName() const;

 private:
  bool Translate(const SDL_Event& in, Event& out);
  // Whether an event waits to be polled, after SDL has gathered what arrived.
  bool EventWaiting();
  void Borders(int& top, int& left, int& bottom, int& right);
  // Where the picture sits in the window as it is now.
  PictureView View();

  SDL_Window* window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  bool fullscreen_ = false;
  bool border_ = true;  // the border asked for, applied whenever the window is not full screen
  bool videoStarted_ = false;
  int cursorCount_ = 0;
  bool relative_ = false;
  int lastX_ = 0, lastY_ = 0;  // the pointer's last position in the picture
  TPoint motionCarry_;         // the part of the pointer motion not yet reported
  int clientW_ = 800, clientH_ = 600;
  bool forcePresent_ = true;  // the window needs drawing even if the picture is the same
  WindowEventFilter events_;
  SdlControllers controllers_;
  std::deque<Event> pending_;  // events translated and not yet handed out
};

}  // namespace platform
