// The one place that chooses the backend of every platform service:
//
//   service  UseRealPlatform                          UseHeadlessPlatform
//   window   SdlWindow (SDL2)                         HeadlessWindow (in memory)
//   clock    RealClock (the 1/64 s tick)              ManualClock
//   sound    SDL2 output (silent without a device)    memory device
//
// Services added later (HTTP, shell) install their backends in the same two functions.
//
// Nothing is chosen when the program starts. Asking for the window before either function
// has run is a programming error: CurrentWindow throws std::logic_error instead of falling
// back to a headless backend, so the shipped program can never run invisibly.
#pragma once

#include <string>

#include "platform/Clock.h"
#include "platform/Window.h"

namespace platform {

class HeadlessWindow;

// Installs the real backends. False, with a message naming what is missing, when the
// window system cannot be used (no display).
bool UseRealPlatform(std::string& error);
// Installs the headless backends: in-memory window, manual clock, memory sound.
void UseHeadlessPlatform();

// Closes the window and releases every backend (the SDL ones shut SDL down). The program
// calls it at its end; no static destructor ever touches SDL. Afterwards nothing is chosen.
void ShutdownPlatform();

// The installed window; throws std::logic_error when no platform has been chosen.
Window& CurrentWindow();
// The headless pieces while the headless platform is installed (null otherwise).
HeadlessWindow* Headless();
ManualClock* HeadlessClock();

}  // namespace platform
