// Chooses the backends the program runs on: the real ones (SDL2 window, real clock,
// sound device) or the headless ones that tests drive.
#pragma once

#include <string>

#include "platform/Clock.h"
#include "platform/Window.h"

namespace platform {

class HeadlessWindow;

// Installs the real backends. False, with a message naming what is missing, when the
// window system cannot be used (no display).
bool UseRealPlatform(std::string& error);
// Installs the headless backends: in-memory window, manual clock, recording sound.
void UseHeadlessPlatform();

Window& CurrentWindow();
// The headless pieces while the headless platform is installed (null otherwise).
HeadlessWindow* Headless();
ManualClock* HeadlessClock();

}  // namespace platform
