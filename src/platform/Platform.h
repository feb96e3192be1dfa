// The one place that chooses the backend of every platform service, and the one registry
// that holds them:
//
//   service  UseRealPlatform                          UseHeadlessPlatform
//   window   SdlWindow (SDL2)                         HeadlessWindow (in memory)
//   clock    RealClock (the 1/64 s tick)              ManualClock
//   sound    SDL2 output (silent without a device)    memory device
//   HTTP     libcurl client                           scripted client (HeadlessHttp)
//   shell    xdg-open (XdgShell)                      RecordingShell
//
// Nothing is chosen when the program starts, and ShutdownPlatform unchooses everything.
// Asking for a service that was never chosen is a programming error, one rule for all of
// them: CurrentWindow, CurrentClock (and so GetTickCount and Sleep), CurrentHttp,
// CurrentShell and OpenChosenSoundDevice throw std::logic_error instead of falling back to
// a headless backend, so the shipped program can never run invisibly, mutely or offline by
// accident.
//
// Single-threaded: the window thread chooses and shuts down; a service once handed out may
// be used as its own header allows (the HTTP client from a worker thread, for one).
#pragma once

#include <memory>
#include <string>

#include "platform/Clock.h"
#include "platform/Window.h"

namespace platform {

class HeadlessWindow;
class HeadlessHttp;
class HttpClient;
class RecordingShell;
class Shell;
class SoundDevice;

// Installs the real backends. False, with a message naming what is missing, when the
// window system cannot be used (no display); nothing is chosen then.
bool UseRealPlatform(std::string& error);
// Installs the headless backends: in-memory window, manual clock, memory sound, scripted
// HTTP, recording shell.
void UseHeadlessPlatform();

// Closes the window and releases every backend (the SDL ones shut SDL down). The program
// calls it at its end; no static destructor ever touches SDL. Afterwards nothing is chosen.
void ShutdownPlatform();

// The chosen services; each throws std::logic_error when no platform has been chosen.
Window& CurrentWindow();
Clock& CurrentClock();
// The program's one HTTP client, kept for the whole session (its cookies with it).
HttpClient& CurrentHttp();
Shell& CurrentShell();
// A new sound device of the chosen kind (see sound/SoundDevice.h for the active device).
std::unique_ptr<SoundDevice> OpenChosenSoundDevice();

// Swaps one service of the chosen platform for another backend (tests and tools that
// need a real client on the headless platform, or a device of another rate). Both throw
// std::logic_error when no platform has been chosen.
void UseCurlHttp();
using SoundDeviceOpener = std::unique_ptr<SoundDevice> (*)();
void SetSoundDeviceOpener(SoundDeviceOpener opener);

// The headless pieces while the headless platform is installed (null otherwise, and null
// for a piece swapped for another backend).
HeadlessWindow* Headless();
ManualClock* HeadlessClock();
HeadlessHttp* HeadlessHttpClient();
RecordingShell* RecordedShell();

}  // namespace platform
