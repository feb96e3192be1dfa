// What the settings and the score sending receive from the program above them, lent at
// start (the main window installs them when it is made). Until then blocking work runs on
// the calling thread and a display rebuild does nothing, as without a main window.
#pragma once

#include <functional>

struct TStoreHost {
  // Runs blocking work (a score request) to its end while the window keeps answering the
  // window system (app/BusyWait.h); an exception that work throws is thrown again here.
  void (*RunWhileWindowWaits)(const std::function<void()>& work) =
      [](const std::function<void()>& work) { work(); };
  // Rebuilds the display for the current Windowed setting and reloads the pictures
  // (creating the widgets that do not exist yet).
  void (*RebuildDisplay)() = [] {};
};

extern TStoreHost StoreHost;
