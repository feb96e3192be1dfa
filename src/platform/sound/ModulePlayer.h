// The module player: loads XM modules with libxmp and plays them in the background, mixed
// into the output of the active sound device. A song that reaches its end starts again at
// its restart position (the order the module names, so that an intro is heard only once),
// with the speed, tempo and volumes it had at its very beginning.
//
// Songs load and play with or without a sound device; without one nothing is heard.
// Safe against the mixing thread.
#pragma once

#include <cstdint>

namespace platform {

// 0 means no song.
using SongHandle = uint32_t;

// Loads an XM module file. 0, with no other effect, when the file is missing, unreadable,
// larger than 16 MB, not an XM module or damaged. Loading never starts another program.
SongHandle SongLoadFromFile(const char* path);
// Starts the song from its beginning; returns at once.
void SongPlay(SongHandle song);
// The song's current position in its pattern order (0 before it plays).
int SongGetOrder(SongHandle song);
// Stops the song if it plays and releases it; the handle is not valid afterwards.
void SongFree(SongHandle song);

// What the player knows about a loaded song, for tests and tools.
struct SongInfo {
  bool Loaded = false;
  bool Playing = false;
  int Channels = 0;
  int Orders = 0;
  int RestartOrder = 0;   // where the song goes on after its end
  int DurationMs = 0;     // one pass from the start to the end, as libxmp estimates it
  uint32_t Restarts = 0;  // how often the song has reached its end and started again
};
SongInfo GetSongInfo(SongHandle song);

}  // namespace platform
