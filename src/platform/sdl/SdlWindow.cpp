#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/sdl/Presenter.h"
#include "platform/sdl/X11Session.h"

namespace platform {

namespace {

// SDL's stand-ins for a display: they draw into memory, so a program on them runs invisibly.
bool IsStandInDriver(std::string_view driver) {
  return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// Whether a comma-separated SDL_VIDEODRIVER list names the driver.
bool ListNames(std::string_view list, std::string_view driver) {
  while (!list.empty()) {
    const size_t comma = list.find(',');
    if (list.substr(0, comma) == driver) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The drivers that can show a window, in SDL's order of preference. Wayland only when a
// compositor's socket can be found: its library prints an error of its own otherwise.
std::string DisplayDrivers() {
  const std::string runtime = Env("XDG_RUNTIME_DIR");
  std::error_code ec;
  const bool wayland = !Env("WAYLAND_DISPLAY").empty() ||
                       (!runtime.empty() && std::filesystem::exists(runtime + "/wayland-0", ec));
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string_view name = SDL_GetVideoDriver(i);
    if (IsStandInDriver(name) || (name == "wayland" && !wayland)) continue;
    if (!list.empty()) list += ',';
    list += name;
  }
  return list;
}

std::string NoDisplayReason() {
  const std::string x = Env("DISPLAY"), wayland = Env("WAYLAND_DISPLAY");
  if (x.empty() && wayland.empty()) return "DISPLAY is not set (no X11 or Wayland session)";
  std::string which;
  if (!x.empty()) which = "DISPLAY=" + x;
  if (!wayland.empty())
    which += (which.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + wayland;
  return "no display answers at " + which;
}

}  // namespace

SdlWindow::SdlWindow() = default;

SdlWindow::~SdlWindow() {
  Close();
  controllers_.Stop();
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::Init(std::string& error) {
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Ctrl+C and SIGTERM end the program as usual instead of becoming close requests that
  // the game may refuse.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Without a display SDL would fall back to a driver that draws into memory: the game
  // would run invisibly. Those drivers are used only when SDL_VIDEODRIVER names them.
  const std::string asked = Env("SDL_VIDEODRIVER");
  if (asked.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, DisplayDrivers().c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = "cannot open the display: " +
            (asked.empty() ? NoDisplayReason() : std::string(SDL_GetError()));
    return false;
  }
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if (IsStandInDriver(driver) && !ListNames(asked, driver)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = "cannot open the display: " + NoDisplayReason();
    return false;
  }
  videoStarted_ = true;
  if (driver == "x11") {
    EndOnLostX11Connection();
    IgnoreEventsToVanishedWindows();
  }
  // Controllers are welcome, not needed.
  controllers_.Start();
  return true;
}

bool SdlWindow::Open(const std::string& title, int clientW, int clientH, std::string& error) {
  clientW_ = clientW;
  clientH_ = clientH;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, clientW,
                             clientH, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (!window_) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  presenter_ = OpenPresenter(window_, error);
  if (!presenter_) {
    Close();
    return false;
  }
  forcePresent_ = true;
  return true;
}

void SdlWindow::Close() {
  presenter_.reset();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

std::string SdlWindow::PresenterName() const { return presenter_ ? presenter_->Name() : ""; }

PictureView SdlWindow::View() {
  int w = clientW_, h = clientH_;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return PictureView::Fit(w, h, clientW_, clientH_);
}

bool SdlWindow::PollEvent(Event& e) {
  for (;;) {
    if (!pending_.empty()) {
      e = pending_.front();
      pending_.pop_front();
      return true;
    }
    SDL_Event ev;
    if (!SDL_PollEvent(&ev)) return false;
    if (controllers_.Translate(ev, pending_)) continue;
    // The keys a controller holds go up before the program hears of the focus loss.
    if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
      controllers_.ReleaseAll(pending_);
    Event out;
    if (Translate(ev, out)) pending_.push_back(out);
  }
}

bool SdlWindow::EventWaiting() {
  if (!pending_.empty()) return true;
  // Events found stay in the queue for PollEvent.
  SDL_PumpEvents();
  return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void SdlWindow::WaitEvent(uint32_t timeoutMs) {
  // Input only acts at the next frame, so sleeping until then loses nothing, and the
  // frames keep to the tick.
  if (!EventWaiting()) SDL_Delay(timeoutMs);
}

bool SdlWindow::WaitForInput(uint32_t timeoutMs) {
  if (!window_) return false;
  // SDL sleeps on the window system's connection only where its video driver can be woken
  // that way; elsewhere, and while a joystick is open (its input is only read by polling),
  // it would poll every millisecond instead.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0))
    return false;
  if (SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_NumJoysticks() > 0) return false;
  if (EventWaiting()) return false;
  // The event that ends the wait stays in the queue for PollEvent. Another thread's event
  // wakes the wait with an event sent to the window (see X11Session.h for its safe end).
  SDL_WaitEventTimeout(nullptr, int(std::min<uint32_t>(timeoutMs, INT32_MAX)));
  return true;
}

bool SdlWindow::Translate(const SDL_Event& in, Event& out) {
  out = Event{};
  switch (in.type) {
    case SDL_QUIT: out.Type = EventType::CloseRequest; return true;
    case SDL_WINDOWEVENT:
      switch (in.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: return events_.Translate(WindowChange::FocusGained, out);
        case SDL_WINDOWEVENT_FOCUS_LOST: return events_.Translate(WindowChange::FocusLost, out);
        case SDL_WINDOWEVENT_MINIMIZED: return events_.Translate(WindowChange::Minimized, out);
        case SDL_WINDOWEVENT_MAXIMIZED: return events_.Translate(WindowChange::Maximized, out);
        case SDL_WINDOWEVENT_RESTORED: return events_.Translate(WindowChange::Restored, out);
        case SDL_WINDOWEVENT_MOVED: return events_.Translate(WindowChange::Moved, out);
        case SDL_WINDOWEVENT_CLOSE: return events_.Translate(WindowChange::Close, out);
        case SDL_WINDOWEVENT_EXPOSED:
          forcePresent_ = true;
          return events_.Translate(WindowChange::Exposed, out);
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // The program decides whether a size change made by the user stands; the picture
          // is scaled to the window in the meantime.
          forcePresent_ = true;
          if (fullscreen_ || (in.window.data1 == clientW_ && in.window.data2 == clientH_))
            return false;
          out.Type = EventType::Resize;
          out.X = in.window.data1;
          out.Y = in.window.data2;
          return true;
        default: return false;
      }
    case SDL_MOUSEMOTION: {
      out.Type = EventType::MouseMove;
      const PictureView view = View();
      if (!relative_) {
        const TPoint at = view.ToPicture(in.motion.x, in.motion.y);
        lastX_ = at.X;
        lastY_ = at.Y;
      }
      out.X = lastX_;
      out.Y = lastY_;
      const TPoint moved = view.MotionToPicture(in.motion.xrel, in.motion.yrel, motionCarry_);
      out.DX = moved.X;
      out.DY = moved.Y;
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      out.Type = in.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
      const TPoint at = View().ToPicture(in.button.x, in.button.y);
      out.X = at.X;
      out.Y = at.Y;
      out.Button = in.button.button == SDL_BUTTON_LEFT     ? 1
                   : in.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : 3;
      return true;
    }
    case SDL_MOUSEWHEEL:
      if (in.wheel.y == 0) return false;
      out.Type = EventType::MouseWheel;
      out.Wheel = in.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -in.wheel.y : in.wheel.y;
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A held key is one press: the auto-repeat of a held key reaches neither the keyboard
      // device nor the window's own key handling (Alt+Enter).
      if (in.key.repeat) return false;
      out.Type = in.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
      out.ScanCode = GameScanCodeFromSdl(in.key.keysym.scancode);
      out.VirtualKey = VirtualKeyFromSdl(in.key.keysym.sym);
      out.Alt = (in.key.keysym.mod & KMOD_ALT) != 0;
      return true;
    default: return false;
  }
}

void SdlWindow::SetFullscreen(bool fullscreen) {
  fullscreen_ = fullscreen;
  if (!window_) return;
  if (!fullscreen) {
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(window_);
    ClearMaximizedState(window_);
  }
  SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // SDL ignores border changes in full screen: the border asked for meanwhile is applied
  // now that the window is back.
  if (!fullscreen) SDL_SetWindowBordered(window_, border_ ? SDL_TRUE : SDL_FALSE);
  forcePresent_ = true;
}

void SdlWindow::SetBorder(bool sizeableWithCaption) {
  border_ = sizeableWithCaption;
  if (window_ && !fullscreen_) SDL_SetWindowBordered(window_, border_ ? SDL_TRUE : SDL_FALSE);
}

void SdlWindow::SetClientSize(int w, int h) {
  clientW_ = w;
  clientH_ = h;
  if (!window_ || fullscreen_) return;
  // A window the window manager keeps maximised (also in one direction only, which SDL does
  // not count as maximised) would stay at the maximised size.
  ClearMaximizedState(window_);
  SDL_SetWindowSize(window_, w, h);
}

void SdlWindow::Borders(int& top, int& left, int& bottom, int& right) {
  top = left = bottom = right = 0;
  if (window_ && !fullscreen_) SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
}

void SdlWindow::SetPosition(int x, int y) {
  if (!window_ || fullscreen_) return;
  int top, left, bottom, right;
  Borders(top, left, bottom, right);
  SDL_SetWindowPosition(window_, x + left, y + top);
}

TRect SdlWindow::GetWindowRect() {
  if (!window_) return {};
  int x = 0, y = 0, w = 0, h = 0, top, left, bottom, right;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  Borders(top, left, bottom, right);
  return {x - left, y - top, x + w + right, y + h + bottom};
}

TRect SdlWindow::GetClientRect() { return {0, 0, clientW_, clientH_}; }

TPoint SdlWindow::ClientToScreen(TPoint p) {
  int x = 0, y = 0;
  if (window_) SDL_GetWindowPosition(window_, &x, &y);
  return {p.X + x, p.Y + y};
}

TSize SdlWindow::DesktopSize() {
  SDL_DisplayMode mode;
  const int index = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &mode) != 0) return {800, 600};
  return {mode.w, mode.h};
}

void SdlWindow::Minimize() {
  if (window_) SDL_MinimizeWindow(window_);
}

void SdlWindow::Show() {
  if (!window_) return;
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
}

void SdlWindow::Present(const Surface& picture) {
  if (!presenter_) return;
  presenter_->Present(picture, forcePresent_);
  forcePresent_ = false;
}

int SdlWindow::ShowCursor(bool show) {
  cursorCount_ += show ? 1 : -1;
  if (!relative_) SDL_ShowCursor(cursorCount_ >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return cursorCount_;
}

void SdlWindow::SetRelativeMouse(bool on) {
  if (on == relative_) return;
  relative_ = on;
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
  if (!on) SDL_ShowCursor(cursorCount_ >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

void SdlWindow::WarpCursor(int x, int y) {
  if (!window_) return;
  const TPoint at = View().ToWindow({x, y});
  SDL_WarpMouseInWindow(window_, at.X, at.Y);
}

}  // namespace platform
