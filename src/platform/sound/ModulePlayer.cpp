#include "platform/sound/ModulePlayer.h"

#include <xmp.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sound/MixerCore.h"

namespace platform {

namespace {

// The music's share of the output, next to the effects.
constexpr float kMusicGain = 1.0f;

struct Song {
  xmp_context Context = nullptr;
  bool Loaded = false;
  bool Started = false;  // the player of the context runs
  bool Playing = false;
  int Rate = 0;
  int Order = 0;
  int LoopCount = 0;
  bool FreshStart = true;  // the loop counter is read again after a (re)start
  uint32_t Restarts = 0;
  std::vector<int16_t> Pending;  // rendered frames not yet mixed
  size_t PendingAt = 0;

  ~Song() {
    if (!Context) return;
    if (Started) xmp_end_player(Context);
    if (Loaded) xmp_release_module(Context);
    xmp_free_context(Context);
  }

  bool Start(int rate) {
    if (Started) xmp_end_player(Context);
    Started = xmp_start_player(Context, rate, 0) == 0;
    Rate = rate;
    Order = 0;
    FreshStart = true;
    Pending.clear();
    PendingAt = 0;
    return Started;
  }

  // Renders the next frame (one tick of the song) into Pending.
  void RenderFrame() {
    xmp_frame_info info;
    for (int attempt = 0; attempt < 2; ++attempt) {
      const int result = xmp_play_frame(Context);
      xmp_get_frame_info(Context, &info);
      const bool ended = result != 0 || (!FreshStart && info.loop_count > LoopCount);
      FreshStart = false;
      LoopCount = info.loop_count;
      if (!ended) break;
      // The end of the song: libxmp would go on from the module's restart position with
      // the speed and volume it had reached. Start over from the very beginning instead.
      ++Restarts;
      xmp_restart_module(Context);
      FreshStart = true;
    }
    Order = info.pos;
    const int16_t* samples = static_cast<const int16_t*>(info.buffer);
    Pending.assign(samples, samples + info.buffer_size / int(sizeof(int16_t)));
    PendingAt = 0;
  }
};

struct Songs {
  std::mutex Lock;
  std::map<SongHandle, std::unique_ptr<Song>> Loaded;
  SongHandle Next = 1;
};

// Never destroyed: the audio thread may still be mixing while the process exits, and a
// tune still loaded then is simply left to the end of the process.
Songs& State() {
  static Songs* state = new Songs;
  return *state;
}

Song* Find(SongHandle handle) {
  auto& loaded = State().Loaded;
  auto it = loaded.find(handle);
  return it == loaded.end() ? nullptr : it->second.get();
}

int PlaybackRate() {
  SoundDevice* device = ActiveSoundDevice();
  return device && device->Available() ? device->Rate() : 48000;
}

}  // namespace

SongHandle SongLoadFromFile(const char* path) {
  if (!path) return 0;
  auto song = std::make_unique<Song>();
  song->Context = xmp_create_context();
  if (!song->Context) return 0;
  // Loading reads the file outside the lock, so the mixer never waits for the disk.
  if (xmp_load_module(song->Context, path) != 0) return 0;
  song->Loaded = true;
  std::lock_guard lock(State().Lock);
  SongHandle handle = State().Next++;
  if (handle == 0) handle = State().Next++;
  State().Loaded.emplace(handle, std::move(song));
  return handle;
}

void SongPlay(SongHandle handle) {
  const int rate = PlaybackRate();
  std::lock_guard lock(State().Lock);
  Song* song = Find(handle);
  if (!song) return;
  song->Playing = song->Start(rate);
}

int SongGetOrder(SongHandle handle) {
  std::lock_guard lock(State().Lock);
  Song* song = Find(handle);
  return song ? song->Order : 0;
}

void SongFree(SongHandle handle) {
  std::unique_ptr<Song> gone;
  {
    std::lock_guard lock(State().Lock);
    auto& loaded = State().Loaded;
    auto it = loaded.find(handle);
    if (it == loaded.end()) return;
    gone = std::move(it->second);
    loaded.erase(it);
  }
  // Released outside the lock: the mixer no longer sees it.
}

SongInfo GetSongInfo(SongHandle handle) {
  std::lock_guard lock(State().Lock);
  SongInfo result;
  Song* song = Find(handle);
  if (!song) return result;
  result.Loaded = true;
  result.Playing = song->Playing;
  result.Restarts = song->Restarts;
  xmp_module_info info;
  xmp_get_module_info(song->Context, &info);
  if (info.mod) {
    result.Channels = info.mod->chn;
    result.Orders = info.mod->len;
  }
  // The duration is known once a player has scanned the song.
  if (!song->Started) {
    if (xmp_start_player(song->Context, 48000, 0) == 0) {
      xmp_frame_info frame;
      xmp_get_frame_info(song->Context, &frame);
      result.DurationMs = frame.total_time;
      xmp_end_player(song->Context);
    }
  } else {
    xmp_frame_info frame;
    xmp_get_frame_info(song->Context, &frame);
    result.DurationMs = frame.total_time;
  }
  return result;
}

void MixMusicInto(float* acc, int frames, int rate) {
  std::lock_guard lock(State().Lock);
  for (auto& [handle, song] : State().Loaded) {
    if (!song->Playing) continue;
    if (song->Rate != rate && !song->Start(rate)) {
      song->Playing = false;
      continue;
    }
    for (int f = 0; f < frames;) {
      if (song->PendingAt >= song->Pending.size()) {
        song->RenderFrame();
        if (song->Pending.empty()) break;
      }
      const size_t available = (song->Pending.size() - song->PendingAt) / 2;
      const int n = int(std::min<size_t>(available, size_t(frames - f)));
      const int16_t* src = song->Pending.data() + song->PendingAt;
      for (int i = 0; i < 2 * n; ++i) acc[2 * f + i] += float(src[i]) * kMusicGain;
      song->PendingAt += size_t(2 * n);
      f += n;
    }
  }
}

}  // namespace platform
