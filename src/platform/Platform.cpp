#include "platform/Platform.h"

#include <stdexcept>

#include "platform/Http.h"
#include "platform/Shell.h"
#include "platform/headless/HeadlessHttp.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/MemorySoundDevice.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/shell/XdgShell.h"
#include "platform/sound/SoundDevice.h"

namespace platform {

namespace {

// Every service of the platform. Plain pointers in a constant-initialised struct: nothing
// runs before the first choice, and nothing at exit (a static destructor must never tear
// SDL down: it may run while a library ends the process from inside a call). The owned
// backends are released only by ShutdownPlatform or a new choice.
struct Services {
  Window* window = nullptr;
  Clock* clock = nullptr;
  SoundDeviceOpener sound = nullptr;
  HttpClient* http = nullptr;
  Shell* shell = nullptr;
  // The headless backends among them, for the tests that drive them.
  HeadlessWindow* headlessWindow = nullptr;
  ManualClock* manualClock = nullptr;
  HeadlessHttp* headlessHttp = nullptr;
  RecordingShell* recordingShell = nullptr;
};

constinit Services g_services;

[[noreturn]] void NothingChosen() {
  throw std::logic_error("no platform chosen: call UseRealPlatform or UseHeadlessPlatform first");
}

template <typename T>
T& Chosen(T* service) {
  if (!service) NothingChosen();
  return *service;
}

void SetHttp(HttpClient* http, HeadlessHttp* headless) {
  delete g_services.http;
  g_services.http = http;
  g_services.headlessHttp = headless;
}

}  // namespace

bool UseRealPlatform(std::string& error) {
  auto window = std::make_unique<SdlWindow>();
  if (!window->Init(error)) return false;
  ShutdownPlatform();
  g_services.window = window.release();
  g_services.clock = new RealClock;
  g_services.sound = [] { return OpenSdlSoundDevice(); };
  g_services.http = MakeCurlHttpClient().release();
  g_services.shell = new XdgShell;
  return true;
}

void UseHeadlessPlatform() {
  ShutdownPlatform();
  auto* window = new HeadlessWindow;
  auto* clock = new ManualClock;
  auto* http = new HeadlessHttp;
  auto* shell = new RecordingShell;
  g_services = {.window = window,
                .clock = clock,
                .sound = [] { return OpenMemorySoundDevice(); },
                .http = http,
                .shell = shell,
                .headlessWindow = window,
                .manualClock = clock,
                .headlessHttp = http,
                .recordingShell = shell};
}

void ShutdownPlatform() {
  // The device mixes on the sound thread of its backend: it goes first.
  CloseActiveSoundDevice();
  delete g_services.shell;
  delete g_services.http;
  delete g_services.clock;
  if (g_services.window) g_services.window->Close();
  delete g_services.window;
  g_services = {};
}

Window& CurrentWindow() { return Chosen(g_services.window); }
Clock& CurrentClock() { return Chosen(g_services.clock); }
HttpClient& CurrentHttp() { return Chosen(g_services.http); }
Shell& CurrentShell() { return Chosen(g_services.shell); }

std::unique_ptr<SoundDevice> OpenChosenSoundDevice() {
  if (!g_services.sound) NothingChosen();
  return g_services.sound();
}

void UseCurlHttp() {
  Chosen(g_services.http);
  SetHttp(MakeCurlHttpClient().release(), nullptr);
}

void SetSoundDeviceOpener(SoundDeviceOpener opener) {
  if (!g_services.sound) NothingChosen();
  g_services.sound = opener;
}

HeadlessWindow* Headless() { return g_services.headlessWindow; }
ManualClock* HeadlessClock() { return g_services.manualClock; }
HeadlessHttp* HeadlessHttpClient() { return g_services.headlessHttp; }
RecordingShell* RecordedShell() { return g_services.recordingShell; }

}  // namespace platform
