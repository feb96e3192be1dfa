/*
 * Fills the host tables of the sound, widget, store and game layers with functions that forward to
 * the main window, its input and the screens; the small wrappers here do nothing before the main
 * window exists.
 */
#include "app/Hosts.h"

#include "app/BusyWait.h"
#include "app/Main.h"
#include "app/ScreenState.h"
#include "app/Screens.h"
#include "audio/Sound.h"
#include "game/GameHost.h"
#include "gfx/WidgetHost.h"
#include "store/Settings.h"
#include "store/StoreHost.h"

namespace {

// The main window's FMouseDriven; false when there is no main window.
bool PointerDrivesHighlight() { return Form1 && Form1->FMouseDriven; }

// Does nothing before the main window exists.
void RebuildDisplay() {
  if (Form1) Form1->FormCreate();
}

void GameEnded(bool entersTable) {
  ScreenState = gsMainMenu;
  ShowCursor(true);
  // The main menu is set first and the name entry overrides it, so a game that enters the table
  // goes there; the pointer is shown either way.
  if (entersTable) ScreenState = gsEnterName;
}

}  // namespace

void InstallHosts() {
  BindSoundSwitch(&Options.SoundOn);
  WidgetHost = {.PointerDrivesHighlight = PointerDrivesHighlight, .HandleCommand = HandleCommand};
  StoreHost = {.RunWhileWindowWaits = RunWhileWindowWaits, .RebuildDisplay = RebuildDisplay};
  GameHost = {.ReadGameInput = ReadGameInput,
              .KeepPointerInWindow = KeepPointerInWindow,
              .ShowCursor = ShowCursor,
              .GameEnded = GameEnded};
}
