// What applying the settings asks of the main window. The settings code includes this
// instead of the main window's header.
#pragma once

// Rebuilds the display for the current Windowed setting and reloads the pictures (creating
// the widgets that do not exist yet). Does nothing before the main window exists.
void RebuildDisplay();
