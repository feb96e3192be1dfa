// A window that lives in memory: events are queued by the test, every request is recorded,
// and the presented picture is kept for inspection, brought up to date the way the real
// presenters keep theirs (platform/ShownPicture.h).
#pragma once

#include <deque>
#include <vector>

#include "platform/ShownPicture.h"
#include "platform/Window.h"

namespace platform {

class HeadlessWindow : public Window {
 public:
  bool Open(const std::string& title, int clientW, int clientH, std::string& error) override;
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  bool PollEvent(Event& e) override;
  void WaitEvent(uint32_t timeoutMs) override { waited_ += timeoutMs; }
  void SetFullscreen(bool fullscreen) override { fullscreen_ = fullscreen; }
  bool IsFullscreen() const override { return fullscreen_; }
  void SetBorder(bool sizeable) override { sizeable_ = sizeable; }
  void SetClientSize(int w, int h) override {
    clientW_ = w;
    clientH_ = h;
  }
  void SetPosition(int x, int y) override {
    x_ = x;
    y_ = y;
  }
  TRect GetWindowRect() override;
  TRect GetClientRect() override { return {0, 0, clientW_, clientH_}; }
  TPoint ClientToScreen(TPoint p) override;
  TSize DesktopSize() override { return desktop_; }
  void Minimize() override {
    minimized_ = true;
    ++minimizeCount_;
  }
  void Show() override {
    minimized_ = false;
    ++showCount_;
  }
  void Present(const Surface& picture) override;
  int ShowCursor(bool show) override { return cursor_ += show ? 1 : -1; }
  void WarpCursor(int x, int y) override { warp_ = {x, y}; }
  void SetRelativeMouse(bool on) override { relative_ = on; }
  bool RelativeMouse() const override { return relative_; }

  // Test side.
  void Push(const Event& e) { queue_.push_back(e); }
  void SetDesktopSize(int w, int h) { desktop_ = {w, h}; }
  // Frame decorations added around the client area when windowed with a border.
  static constexpr int kFrame = 4, kCaption = 24;
  const std::string& Title() const { return title_; }
  bool Minimized() const { return minimized_; }
  int MinimizeCount() const { return minimizeCount_; }
  int ShowCount() const { return showCount_; }
  int PresentCount() const { return presents_; }
  const std::vector<uint32_t>& LastPicture() const { return last_; }
  // The rectangles the last present handed on (nothing for an unchanged picture).
  const std::vector<TRect>& LastChanges() const { return changed_; }
  bool Sizeable() const { return sizeable_; }
  TPoint Position() const { return {x_, y_}; }
  uint64_t TotalWaited() const { return waited_; }
  TPoint LastWarp() const { return warp_; }
  int CursorCount() const { return cursor_; }

 private:
  bool open_ = false, fullscreen_ = false, sizeable_ = true, minimized_ = false, relative_ = false;
  int clientW_ = 800, clientH_ = 600, x_ = 0, y_ = 0, cursor_ = 0;
  int minimizeCount_ = 0, showCount_ = 0, presents_ = 0;
  TSize desktop_{1920, 1080};
  TPoint warp_{};
  std::string title_;
  std::deque<Event> queue_;
  std::vector<uint32_t> last_;
  ShownPicture shown_;
  std::vector<TRect> changed_;
  uint64_t waited_ = 0;
};

}  // namespace platform
