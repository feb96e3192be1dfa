// The main window: display, frame step, window events and the program's shared state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/ScreenState.h"
#include "gfx/WidgetHost.h"
#include "platform/Display.h"
#include "platform/Input.h"
#include "platform/Surface.h"
#include "platform/Types.h"
#include "platform/Window.h"

namespace platform {
class Clock;
}

// System command of the maximise button.
constexpr uint32_t SC_MAXIMIZE = 0xF030;

class TForm1 {
 public:
  explicit TForm1(platform::Window& window);
  ~TForm1();  // runs FormDestroy

  platform::Window& Window() { return window_; }

  // Life cycle and window events.
  void FormCreate();
  void FormDestroy();
  void FormCloseQuery(bool& CanClose);
  void FormCanResize(int& NewWidth, int& NewHeight, bool& Resize);
  // True when the command was handled here (no default processing).
  bool HandleSysCommand(uint32_t command);
  void HandleMove();
  void ApplicationEvents1Activate();
  void ApplicationEvents1Deactivate();
  void ApplicationEvents1Restore();
  void ApplicationEvents1Idle(bool& Done);
  void SetWindowed(bool Value);
  // A close request: asks FormCloseQuery and ends the message loop when it allows it.
  void Close();

  // Display and frame step.
  void SetupDisplay();
  int RenderFrame();
  // How long the message loop may sleep waiting for input instead of stepping frames: 0
  // while frames may change by themselves (see TScreen::Still), else until two frames
  // before a text field's caret turns, at most kMaxQuietMs.
  uint32_t QuietMs();
  static constexpr uint32_t kMaxQuietMs = 500;
  HRESULT ClearBackSurface();
  int RestoreSurfaces();
  void TakeSnapshot();
  // Freezes the frame on screen and shows the pause over it (the P or Pause key, the loss of
  // the focus during play, a controller lost during a game).
  void PauseGame();
  // Draws the screen named by ScreenState on the back surface.
  void DrawScreen();

  // Input.
  void CreateInput();
  void PollKeyboard();
  void FormKeyDown(uint16_t& Key, bool Alt);
  void FormMouseDown(int Button, int X, int Y);
  void FormMouseMove(int X, int Y);
  void FormMouseWheelDown(bool& Handled);
  void FormMouseWheelUp(bool& Handled);

  // Relative pointer mode while a game is played in the active window, the free pointer
  // everywhere else: the pointer cannot leave the window during play and its motion still
  // reaches the game.
  void UpdatePointerMode();

  // Links: opens a web page in the browser without waiting (nothing for anything but an
  // http or https URL).
  void OpenUrl(const std::string& URL);

  // Routes one window event to its handler (and feeds the input devices).
  void Dispatch(const platform::Event& e);

  platform::SurfacePtr FSnapshot;
  platform::SurfacePtr FPrimary;
  uint32_t FFrameStart = 0;
  uint32_t FLastFrameEnd = 0;
  // The last frame drawn left the back surface as the frame before had, on the same screen.
  bool FLastFrameRepeated = false;
  std::unique_ptr<platform::DisplayDevice> FDirectDraw;
  std::unique_ptr<platform::KeyboardDevice> FKeyboard;
  std::unique_ptr<platform::MouseDevice> FMouse;
  bool FMouseDriven = false;
  bool FDisplayReady = false;
  platform::SurfacePtr FBackSurface;

  // Set when the window has closed and the message loop must end.
  bool Terminated = false;

 private:
  // FormCreate for every display build after the first (see Main.cpp).
  void RebuildDisplay();

  platform::Window& window_;
  bool destroyed_ = false;
};

extern TForm1* Form1;
extern bool FirstRun;
extern bool SkipMinimize;
extern bool AllowClose;
extern uint16_t DesktopWidth, DesktopHeight;
extern TRect SavedWindowPos;
extern TRect ClientArea;
extern TRect ClientAreaOnScreen;

// What the game reads and asks of the pointer (lent to it through game/GameHost.h).
// Reads the keyboard's immediate state (256 bytes by scan code, 0x80 = held) and the mouse
// state (zeroed first: relative motion since the last read, wheel, buttons). A device that
// is missing or cannot be read leaves its bytes zero.
void ReadGameInput(uint8_t keys[256], platform::MouseState& mouse);
// Keeps the hidden pointer inside the window while a game runs.
void KeepPointerInWindow();
// Shows (true) or hides (false) the pointer; the window keeps a counter and shows the
// pointer while it is 0 or more. Returns the new count (0 without a main window).
int ShowCursor(bool show);

// The character a key types into a text field: "A" to "Z" for the letter keys, "~" (erase)
// for Backspace, "0" (ignored) for every other scan code.
char ScanCodeToChar(uint8_t code);

// Resets the shared state above to its values at program start (tests start each case
// from a fresh program).
void ResetProgramState();

// Sets up the process's memory for the program's pictures: every block of 128 KB or more
// (an 800 x 600 surface is 1.9 MB) gets pages of its own, which go back to the system when
// it is freed. Left to itself the allocator raises that limit once the first such block is
// freed, and the pictures of each display rebuild then land among small blocks in the heap,
// which grows by megabytes with every display switch. RunProgram calls it first.
void SetUpProgramMemory();

// The message loop: window events, then one frame step, then a sleep until the next tick
// or event, until the window closes. Returns 0 then. An exception that escapes an event or
// a frame ends the loop: it is reported in one line "korvane: ..." on stderr and the loop
// returns 1 (the settings are not written; what went wrong may have left them half done).
int RunMessageLoop(TForm1& form, platform::Window& window, platform::Clock& clock);

// The program: enters its run folder (platform/RunFolder.h), opens the window, runs the
// message loop until the window closes, then hands the companion files to the desktop.
// Returns the exit status: 1 when it cannot start or the loop ends with an error.
int RunProgram();
