#include "platform/Platform.h"

#include <memory>
#include <stdexcept>

#include "platform/Http.h"
#include "platform/Shell.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/MemorySoundDevice.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sound/SoundDevice.h"

namespace platform {

namespace {
// Plain pointers, released only by ShutdownPlatform or a new choice: a static destructor
// must never tear SDL down (it may run while a library ends the process from inside a call).
Window* g_window = nullptr;
HeadlessWindow* g_headlessWindow = nullptr;
Clock* g_clock = nullptr;
ManualClock* g_manualClock = nullptr;

void Install(Window* window, Clock* clock) {
  ShutdownPlatform();
  g_window = window;
  g_clock = clock;
  SetClock(clock);
}
}  // namespace

bool UseRealPlatform(std::string& error) {
  auto window = std::make_unique<SdlWindow>();
  if (!window->Init(error)) return false;
  Install(window.release(), new RealClock);
  SetSoundDeviceFactory([] { return OpenSdlSoundDevice(); });
  UseCurlHttp();
  UseXdgShell();
  return true;
}

void UseHeadlessPlatform() {
  auto* window = new HeadlessWindow;
  auto* clock = new ManualClock;
  Install(window, clock);
  g_headlessWindow = window;
  g_manualClock = clock;
  SetSoundDeviceFactory([] { return OpenMemorySoundDevice(); });
  UseHeadlessHttp();
  UseRecordingShell();
}

void ShutdownPlatform() {
  CloseActiveSoundDevice();
  SetSoundDeviceFactory(nullptr);
  SetClock(nullptr);
  delete g_clock;
  g_clock = nullptr;
  g_manualClock = nullptr;
  if (g_window) g_window->Close();
  delete g_window;
  g_window = nullptr;
  g_headlessWindow = nullptr;
}

Window& CurrentWindow() {
  if (!g_window)
    throw std::logic_error("no platform chosen: call UseRealPlatform or UseHeadlessPlatform first");
  return *g_window;
}

HeadlessWindow* Headless() { return g_headlessWindow; }
ManualClock* HeadlessClock() { return g_manualClock; }

}  // namespace platform
