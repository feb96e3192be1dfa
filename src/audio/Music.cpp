/*
 * Keeps at most one tune loaded: each PlayTune frees the previous handle before loading, and
 * StopTune resets the handle to 0.
 */
#include "audio/Music.h"

#include "platform/sound/ModulePlayer.h"

uint32_t TuneHandle = 0;

void PlayTune(const std::string& name) {
  if (TuneHandle != 0) platform::SongFree(TuneHandle);
  TuneHandle = platform::SongLoadFromFile(("sound/" + name).c_str());
  if (TuneHandle != 0) platform::SongPlay(TuneHandle);
}

void StopTune() {
  if (TuneHandle != 0) platform::SongFree(TuneHandle);
  TuneHandle = 0;
}

void CheckTune() {}
