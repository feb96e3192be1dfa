// The background music: at most one tune loaded at a time, from "sound/" + name.
#pragma once

#include <cstdint>
#include <string>

// The loaded tune, 0 when none.
extern uint32_t TuneHandle;

// Frees the loaded tune, loads "sound/" + name and starts it. A missing or unreadable file
// leaves no tune loaded (handle 0) and makes no sound.
void PlayTune(const std::string& name);
// Frees the loaded tune, if any.
void StopTune();
// Called on every frame step. The player repeats a tune by itself, so there is nothing
// to switch here; tunes change only when the screens ask for it.
void CheckTune();
