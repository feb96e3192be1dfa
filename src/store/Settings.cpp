#include "store/Settings.h"

TOptions Options;

// The settings file is read and written by the persistence code; until it exists the
// program runs on the defaults above.
void LoadSettings() {}
void SaveSettings() {}
