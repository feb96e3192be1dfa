/*
 * Keeps the window's state in plain fields and derives its geometry from them; Present brings a
 * kept copy of the picture up to date through ShownPicture.
 */
#include "platform/headless/HeadlessWindow.h"

namespace platform {

bool HeadlessWindow::Open(const std::string& title, int clientW, int clientH, std::string&) {
  title_ = title;
  clientW_ = clientW;
  clientH_ = clientH;
  open_ = true;
  return true;
}

bool HeadlessWindow::PollEvent(Event& e) {
  if (queue_.empty()) return false;
  e = queue_.front();
  queue_.pop_front();
  return true;
}

TRect HeadlessWindow::GetWindowRect() {
  if (fullscreen_ || !sizeable_) return {x_, y_, x_ + clientW_, y_ + clientH_};
  // With a border the client sits kFrame in and kCaption down, so 800 x 600 at (0, 0) gives (0, 0,
  // 808, 628).
  return {x_, y_, x_ + clientW_ + 2 * kFrame, y_ + clientH_ + kCaption + kFrame};
}

TPoint HeadlessWindow::ClientToScreen(TPoint p) {
  if (fullscreen_ || !sizeable_) return {p.X + x_, p.Y + y_};
  return {p.X + x_ + kFrame, p.Y + y_ + kCaption};
}

void HeadlessWindow::Present(const Surface& picture) {
  ++presents_;
  const size_t words = size_t(picture.Width()) * size_t(picture.Height());
  // A size change restarts the copy at zero and marks it fresh for Update.
  const bool fresh = last_.size() != words;
  if (fresh) last_.assign(words, 0);
  changed_ = shown_.Update(picture, last_.data(), size_t(picture.Width()), fresh);
}

}  // namespace platform
