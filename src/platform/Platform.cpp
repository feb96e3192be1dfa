#include "platform/Platform.h"

#include <memory>
#include <stdexcept>

#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/MemorySoundDevice.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sound/SoundDevice.h"

namespace platform {

namespace {
std::unique_ptr<Window> g_window;
HeadlessWindow* g_headlessWindow = nullptr;
std::unique_ptr<Clock> g_clock;
ManualClock* g_manualClock = nullptr;
}  // namespace

bool UseRealPlatform(std::string& error) {
  auto window = std::make_unique<SdlWindow>();
  if (!window->Init(error)) return false;
  g_window = std::move(window);
  g_headlessWindow = nullptr;
  g_clock = std::make_unique<RealClock>();
  g_manualClock = nullptr;
  SetClock(g_clock.get());
  SetSoundDeviceFactory([] { return OpenSdlSoundDevice(); });
  return true;
}

void UseHeadlessPlatform() {
  auto window = std::make_unique<HeadlessWindow>();
  g_headlessWindow = window.get();
  g_window = std::move(window);
  auto clock = std::make_unique<ManualClock>();
  g_manualClock = clock.get();
  g_clock = std::move(clock);
  SetClock(g_clock.get());
  SetSoundDeviceFactory([] { return OpenMemorySoundDevice(); });
}

void ShutdownPlatform() {
  CloseActiveSoundDevice();
  SetSoundDeviceFactory(nullptr);
  SetClock(nullptr);
  g_manualClock = nullptr;
  g_clock.reset();
  g_headlessWindow = nullptr;
  if (g_window) g_window->Close();
  g_window.reset();
}

Window& CurrentWindow() {
  if (!g_window)
    throw std::logic_error("no platform chosen: call UseRealPlatform or UseHeadlessPlatform first");
  return *g_window;
}

HeadlessWindow* Headless() { return g_headlessWindow; }
ManualClock* HeadlessClock() { return g_manualClock; }

}  // namespace platform
