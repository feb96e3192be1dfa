/*
 * Rebuilds the display through the main window's FormCreate, only while Form1 exists.
 */
#include "app/SettingsHost.h"

#include "app/Main.h"

void RebuildDisplay() {
  if (Form1) Form1->FormCreate();
}
