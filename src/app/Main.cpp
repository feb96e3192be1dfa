#include "app/Main.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <vector>

#include "app/GoToLink.h"
#include "app/Hosts.h"
#include "app/ScreenState.h"
#include "app/Screens.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "game/Game.h"
#include "gfx/DXCtrl.h"
#include "gfx/Graphics.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/RunFolder.h"
#include "store/Settings.h"

TForm1* Form1 = nullptr;
int32_t ScreenState = gsIntroDrop;
bool FirstRun = true;
bool SkipMinimize = true;
bool AllowClose = false;
uint16_t DesktopWidth = 0, DesktopHeight = 0;
TRect SavedWindowPos;
TRect ClientArea;
TRect ClientAreaOnScreen;

void ResetProgramState() {
  ScreenState = gsIntroDrop;
  FirstRun = true;
  SkipMinimize = true;
  AllowClose = false;
  DesktopWidth = DesktopHeight = 0;
  SavedWindowPos = {};
  ClientArea = {};
  ClientAreaOnScreen = {};
  MouseX = MouseY = 0;
  Options = TOptions{};
  ResetHiScores();
  IntroOffset = 0;
}

TForm1::TForm1(platform::Window& window) : window_(window) {
  InstallHosts();
  // The sound device comes up with the window, before any of the program's own start-up.
  OpenSoundDevice();
}

TForm1::~TForm1() {
  FormDestroy();
  CloseSoundDevice();
}

// ---------------------------------------------------------------------------------------
// Life cycle

void TForm1::FormCreate() {
  if (FirstRun) {
    FirstRun = false;
    const TSize desktop = window_.DesktopSize();
    DesktopWidth = uint16_t(desktop.cx);
    DesktopHeight = uint16_t(desktop.cy);
    LoadSettings();
    CreateInput();
    if (Options.MusicOn)
      PlayTune("2.xm");
    else
      StopTune();
  }
  // The display rebuild: keeps the screen state, the game, the widgets, the display device,
  // the input devices and the tune; re-creates the surfaces and reloads the pack.
  FDisplayReady = false;
  window_.SetBorder(Options.Windowed);
  SetupDisplay();
  LoadGraphics(*FDirectDraw);
  FDisplayReady = true;
}

// The first build happens in RunProgram, where a pack that cannot be read ends the program
// with its one line. A later rebuild (the display-mode switch, the maximise button, the
// restore of the minimised full screen) reports it the same way and goes on: the slots it
// could not fill stay empty and the drawing code skips them.
void TForm1::RebuildDisplay() {
  try {
    FormCreate();
  } catch (const PackError& e) {
    std::fprintf(stderr, "korvane: %s\n", e.what());
    FDisplayReady = true;
  }
}

void TForm1::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (FDirectDraw) {
    FBackSurface.reset();
    FSnapshot.reset();
    FPrimary.reset();
    FreeGraphics();
    delete Game;
    Game = nullptr;
    FDirectDraw.reset();
  }
  if (FMouse) {
    FMouse->Unacquire();
    FMouse.reset();
  }
  if (FKeyboard) {
    FKeyboard->Unacquire();
    FKeyboard.reset();
  }
}

void TForm1::FormCloseQuery(bool& CanClose) {
  const TScreen* screen = FindScreen(ScreenState);
  if (screen && screen->RefusesClose) {
    CanClose = false;
    return;
  }
  CanClose = AllowClose;
  ScreenState = gsExitConfirm;
}

void TForm1::FormCanResize(int&, int&, bool& Resize) {
  Resize = !(FDisplayReady && Options.Windowed);
}

bool TForm1::HandleSysCommand(uint32_t command) {
  if (command != SC_MAXIMIZE) return false;
  Options.Windowed = false;
  SetWindowed(false);
  return true;
}

void TForm1::HandleMove() {
  ClientArea = window_.GetClientRect();
  const TPoint topLeft = window_.ClientToScreen({0, 0});
  ClientAreaOnScreen = {ClientArea.Left + topLeft.X, ClientArea.Top + topLeft.Y,
                        ClientArea.Right + topLeft.X, ClientArea.Bottom + topLeft.Y};
}

void TForm1::ApplicationEvents1Activate() {
  FDisplayReady = true;
  FMouseDriven = true;
  if (FKeyboard) FKeyboard->Acquire();
}

void TForm1::ApplicationEvents1Deactivate() {
  FDisplayReady = false;
  FMouseDriven = false;
  if (FKeyboard) FKeyboard->Unacquire();
  if (Options.Windowed) {
    SavedWindowPos = window_.GetWindowRect();
    SkipMinimize = true;
  } else if (SkipMinimize) {
    SkipMinimize = false;
  } else {
    window_.Minimize();
  }
}

void TForm1::ApplicationEvents1Restore() {
  FDisplayReady = false;
  if (Options.Windowed) {
    window_.SetPosition(SavedWindowPos.Left, SavedWindowPos.Top);
  } else {
    RebuildDisplay();
    window_.Show();
  }
  FDisplayReady = true;
}

void TForm1::ApplicationEvents1Idle(bool& Done) {
  RenderFrame();
  PollKeyboard();
  UpdatePointerMode();
  Done = false;
}

void TForm1::SetWindowed(bool Value) {
  Options.Windowed = Value;
  // The display row of the options screen follows the mode.
  if (OptionButtons) OptionButtons->Toggles[0]->Checked = Value;
  RebuildDisplay();
}

void TForm1::Close() {
  bool canClose = true;
  FormCloseQuery(canClose);
  if (canClose) {
    Terminated = true;
    window_.Close();
  }
}

// ---------------------------------------------------------------------------------------
// Display and frame step

namespace {
// Puts pixels taken from a surface of the same size back into a new one.
void RestorePixels(platform::Surface& surface, const std::vector<uint32_t>& pixels) {
  const size_t width = size_t(surface.Width());
  if (pixels.size() != width * size_t(surface.Height())) return;
  platform::LockedRect locked;
  if (FAILED(surface.Lock(nullptr, locked))) return;
  for (int y = 0; y < locked.Height; ++y)
    std::copy_n(pixels.data() + size_t(y) * width, width, locked.Row(y));
  surface.Unlock();
}
}  // namespace

void TForm1::SetupDisplay() {
  if (!FDirectDraw) FDirectDraw = std::make_unique<platform::DisplayDevice>();
  const bool windowed = Options.Windowed;
  FDirectDraw->SetCooperativeLevel(!windowed);
  // Windowed play keeps the desktop mode recorded at the start, full screen is 800 x 600;
  // both at 32 bits a pixel.
  if (windowed)
    FDirectDraw->SetDisplayMode(DesktopWidth, DesktopHeight, 32);
  else
    FDirectDraw->SetDisplayMode(800, 600, 32);
  window_.SetFullscreen(!windowed);

  // Every build makes new surfaces; the old ones go first.
  FPrimary.reset();
  FPrimary = FDirectDraw->CreatePrimary();
  FBackSurface.reset();
  FBackSurface = FDirectDraw->CreateSurface(800, 600);
  // The pause and the dialogs over a game or the table show the snapshot: its picture
  // outlives the surface, kept in plain memory across the rebuild.
  std::vector<uint32_t> kept;
  if (FSnapshot) kept = FSnapshot->Pixels();
  FSnapshot.reset();
  FSnapshot = FDirectDraw->CreateSurface(800, 600);
  if (FSnapshot) RestorePixels(*FSnapshot, kept);

  window_.SetClientSize(800, 600);
  if (windowed) {
    const TSize screen = window_.DesktopSize();
    window_.SetPosition(screen.cx / 2 - 400, screen.cy / 2 - 300);
    HandleMove();
  } else {
    window_.SetPosition(0, 0);
  }
}

HRESULT TForm1::ClearBackSurface() {
  if (!FBackSurface) return DDERR_SURFACELOST;
  return FBackSurface->Blt(nullptr, nullptr, nullptr, platform::BLT_COLORFILL | platform::BLT_WAIT,
                           0);
}

int TForm1::RestoreSurfaces() {
  const HRESULT restored = FPrimary ? FPrimary->Restore() : DDERR_SURFACELOST;
  // Only the display rebuild re-creates the back surface: while it cannot be cleared there
  // is no point in reloading the pictures.
  if (SUCCEEDED(restored) && FAILED(ClearBackSurface())) return 1;
  try {
    LoadGraphics(*FDirectDraw);
  } catch (const std::exception& e) {
    // The slots that could not be reloaded stay empty and are skipped by the drawing code;
    // the next failed frame tries again.
    std::fprintf(stderr, "korvane: %s\n", e.what());
  }
  return 0;
}

int TForm1::RenderFrame() {
  FFrameStart = GetTickCount();
  int result = 0;
  CheckTune();
  if (uint32_t(FFrameStart - FLastFrameEnd) <= 5) return 0;
  // The back surface records the frame's drawing calls, so that work whose result it holds
  // already is skipped (platform/FrameRecord.h); the frame is composed as always.
  platform::SurfacePtr back = FBackSurface;
  const uint64_t version = back ? back->Version() : 0;
  const int32_t screen = ScreenState;
  if (back) back->BeginFrame();
  if (FAILED(ClearBackSurface())) result = RestoreSurfaces();
  DrawScreen();
  if (back) back->EndFrame();
  // A screen left during the frame (a game that ends, the intro) shows at the next one.
  FLastFrameRepeated =
      back && back == FBackSurface && back->Version() == version && ScreenState == screen;
  // The window stands for the primary surface: the back surface goes to it directly, in
  // both modes. (A copy into FPrimary first would cost a pass over the whole frame and show
  // nothing more; FPrimary keeps its part in the restore path, and a lost one shows nothing.)
  if (FPrimary && !FPrimary->IsLost() && FBackSurface) window_.Present(*FBackSurface);
  FLastFrameEnd = GetTickCount();
  return result;
}

uint32_t TForm1::QuietMs() {
  const TScreen* screen = FindScreen(ScreenState);
  if (!FLastFrameRepeated || !screen || !screen->Still) return 0;
  const TDDEdit* field = ScreenTextField(ScreenState);
  if (!field) return kMaxQuietMs;
  // Frames are stepped again from two frames before the caret turns, so that it turns in
  // the same frame as it would with every frame stepped.
  constexpr uint32_t kLead = 32;
  const uint32_t left = field->MsUntilBlink(GetTickCount());
  return left > kLead ? std::min(left - kLead, kMaxQuietMs) : 0;
}

void TForm1::TakeSnapshot() {
  if (FSnapshot && FBackSurface)
    FSnapshot->BltFast(0, 0, FBackSurface.get(), nullptr, platform::BLTFAST_WAIT);
}

void TForm1::PauseGame() {
  TakeSnapshot();
  ScreenState = gsPaused;
}

// ---------------------------------------------------------------------------------------
// Window events

namespace {
// The mouse device numbers its buttons left 0, right 1, middle 2.
int MouseButtonIndex(int button) {
  switch (button) {
    case 1: return 0;  // left
    case 3: return 1;  // right
    case 2: return 2;  // middle
    default: return button - 1;
  }
}
}  // namespace

void TForm1::Dispatch(const platform::Event& e) {
  using platform::EventType;
  switch (e.Type) {
    case EventType::Activate: ApplicationEvents1Activate(); break;
    case EventType::Deactivate: ApplicationEvents1Deactivate(); break;
    case EventType::Restore: ApplicationEvents1Restore(); break;
    case EventType::Minimize: break;
    case EventType::CloseRequest: Close(); break;
    case EventType::Maximize: HandleSysCommand(SC_MAXIMIZE); break;
    case EventType::Move: HandleMove(); break;
    case EventType::MouseMove:
      if (FMouse) FMouse->Motion(e.DX, e.DY);
      FormMouseMove(e.X, e.Y);
      break;
    case EventType::MouseDown:
      if (FMouse) FMouse->Button(MouseButtonIndex(e.Button), true);
      FormMouseDown(e.Button, e.X, e.Y);
      break;
    case EventType::MouseUp:
      if (FMouse) FMouse->Button(MouseButtonIndex(e.Button), false);
      break;
    case EventType::MouseWheel: {
      if (FMouse) FMouse->Wheel(e.Wheel * 120);
      bool handled = false;
      if (e.Wheel < 0)
        FormMouseWheelDown(handled);
      else
        FormMouseWheelUp(handled);
      break;
    }
    case EventType::KeyDown: {
      // The device first: the display-mode keys let it go and so drop their own presses.
      if (FKeyboard) FKeyboard->KeyEvent(e.ScanCode, true, GetTickCount());
      uint16_t key = e.VirtualKey;
      FormKeyDown(key, e.Alt);
      break;
    }
    case EventType::KeyUp:
      if (FKeyboard) FKeyboard->KeyEvent(e.ScanCode, false, GetTickCount());
      break;
    case EventType::Resize: {
      int w = e.X, h = e.Y;
      bool resize = true;
      FormCanResize(w, h, resize);
      // A refused size is set back: the client area stays 800 x 600.
      if (!resize) window_.SetClientSize(800, 600);
      break;
    }
    case EventType::ControllerLost:
      // A controller that goes during a game pauses it, as P does: the player may have
      // nothing else at hand.
      if (ScreenState == gsPlaying) PauseGame();
      break;
    case EventType::Expose:
      // Show the last frame again at once rather than waiting for the next tick: between
      // frame steps the back surface holds it.
      if (FBackSurface) window_.Present(*FBackSurface);
      break;
  }
}

// ---------------------------------------------------------------------------------------
// The program

void SetUpProgramMemory() { mallopt(M_MMAP_THRESHOLD, 128 * 1024); }

int RunProgram() {
  SetUpProgramMemory();
  std::string error;
  // The run folder first: every file is reached by its relative name from there.
  if (!platform::EnterRunFolder(error)) {
    std::fprintf(stderr, "korvane: %s\n", error.c_str());
    return 1;
  }
  if (!platform::UseRealPlatform(error)) {
    std::fprintf(stderr, "korvane: %s\n", error.c_str());
    return 1;
  }
  platform::Window& window = platform::CurrentWindow();
  if (!window.Open("Korvane", 800, 600, error)) {
    std::fprintf(stderr, "korvane: %s\n", error.c_str());
    platform::ShutdownPlatform();
    return 1;
  }
  Form1 = new TForm1(window);
  try {
    Form1->FormCreate();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvane: %s\n", e.what());
    delete Form1;
    Form1 = nullptr;
    platform::ShutdownPlatform();
    return 1;
  }
  window.Show();

  const int status = RunMessageLoop(*Form1, window, platform::CurrentClock());
  if (status == 0) {
    RunLinkedFile("ormigo.exe");
    RunLinkedFile("Play.url");
  }
  delete Form1;
  Form1 = nullptr;
  // The window and SDL close here, never in a static destructor.
  platform::ShutdownPlatform();
  return status;
}

int RunMessageLoop(TForm1& form, platform::Window& window, platform::Clock& clock) {
  // Measuring scripts ask for the moment of the first frame on screen (scripts/measure-cpu.sh).
  bool reportFirstFrame = std::getenv("KORVANE_REPORT_FIRST_FRAME") != nullptr;
  try {
    while (!form.Terminated) {
      platform::Event e;
      bool input = false;
      while (!form.Terminated && window.PollEvent(e)) {
        form.Dispatch(e);
        input = true;
      }
      if (form.Terminated) break;
      bool done = true;
      form.ApplicationEvents1Idle(done);
      if (reportFirstFrame && form.FLastFrameEnd != 0) {
        reportFirstFrame = false;
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::fprintf(stderr, "korvane: first frame at %lld ns\n",
                     (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
      }
      if (form.Terminated) break;
      // A still screen sleeps until input arrives (see TScreen::Still). The input then
      // acts at the next tick, as it does with every frame stepped when it arrives between
      // frames, so the frames keep to the tick.
      const uint32_t quiet = input ? 0 : form.QuietMs();
      if (quiet > 0 && window.WaitForInput(quiet)) {
        clock.SleepMs(clock.MsUntilNextTick());
        continue;
      }
      // Frames follow the tick: sleep until it changes or an event arrives, so that the
      // loop does not spin between frames.
      window.WaitEvent(clock.MsUntilNextTick());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvane: %s\n", e.what());
    return 1;
  } catch (...) {
    std::fprintf(stderr, "korvane: an unknown error ended the program\n");
    return 1;
  }
  return 0;
}
