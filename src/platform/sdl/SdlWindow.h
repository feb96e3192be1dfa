// The main window on SDL2: a streaming texture holds the 800 x 600 picture; the renderer's
// logical size scales it to the window (full screen: desktop size, aspect kept) and maps
// pointer positions back to 800 x 600.
#pragma once

#include <vector>

#include "platform/Window.h"
#include "platform/sdl/KeyTables.h"
#include "platform/sdl/WindowEvents.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace platform {

class SdlWindow : public Window {
 public:
  ~SdlWindow() override;
  // Starts SDL's video subsystem; false with a message when there is no display.
  bool Init(std::string& error);

  bool Open(const std::string& title, int clientW, int clientH, std::string& error) override;
  void Close() override;
  bool IsOpen() const override { return window_ != nullptr; }
  bool PollEvent(Event& e) override;
  void WaitEvent(uint32_t timeoutMs) override;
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

 private:
  bool Translate(const SDL_Event& in, Event& out);
  void Borders(int& top, int& left, int& bottom, int& right);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool fullscreen_ = false;
  bool border_ = true;  // the border asked for, applied whenever the window is not full screen
  bool videoStarted_ = false;
  int cursorCount_ = 0;
  bool relative_ = false;
  int lastX_ = 0, lastY_ = 0;  // the pointer's last position in the picture
  int clientW_ = 800, clientH_ = 600;
  std::vector<uint32_t> shown_;  // the picture last handed to the window system
  bool forcePresent_ = true;      // the window needs drawing even if the picture is the same
  WindowEventFilter events_;
};

}  // namespace platform
