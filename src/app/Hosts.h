// What the program lends the layers below it, which never include or call the main window
// or the screens: the sound switch (audio), the pointer's answers and the command handler
// (gfx/WidgetHost.h), the busy wait and the display rebuild (store/StoreHost.h), and the
// game's input, pointer and end (game/GameHost.h).
#pragma once

// Installs all of them. The main window does it when it is made; installing again changes
// nothing.
void InstallHosts();
