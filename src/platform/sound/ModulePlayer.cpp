#include "platform/sound/ModulePlayer.h"

#include <xmp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sound/MixerCore.h"

namespace platform {

namespace {

// The music's share of the output, next to the effects.
constexpr float kMusicGain = 1.0f;
// A freed song that was playing fades out over this time instead of stopping dead (which
// clicks as loud as the music was at that instant).
constexpr int kFadeMs = 30;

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
  int RestartOrder = 0;          // the module's restart position, when it lies inside the song
  std::vector<int16_t> Pending;  // rendered frames not yet mixed
  size_t PendingAt = 0;
  bool Sounded = false;  // the mixer has played some of it
  int FadeFrames = 0;    // length of the fade-out once freed, in output frames; 0: not fading
  int FadeLeft = 0;      // frames of the fade still to play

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
      // the speed and volume it had reached. Start over with the song's first settings,
      // at its restart position.
      ++Restarts;
      xmp_restart_module(Context);
      if (RestartOrder > 0) xmp_set_position(Context, RestartOrder);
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
  // Freed songs playing their fade-out. The mixer marks them done (FadeLeft 0); the calls
  // below release them, so that no module is released on the audio thread.
  std::vector<std::unique_ptr<Song>> Fading;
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

// Tune files larger than this are not read: the game's tunes are a few hundred kilobytes.
constexpr long kMaxTuneBytes = 16 << 20;
constexpr char kXmSignature[] = "Extended Module: ";

// The whole file when it is an XM module of a sensible size.
bool ReadXmFile(const char* path, std::vector<uint8_t>& bytes) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path, "rb"), &std::fclose);
  if (!f || std::fseek(f.get(), 0, SEEK_END) != 0) return false;
  const long size = std::ftell(f.get());
  constexpr size_t kSignatureLength = sizeof kXmSignature - 1;
  if (size < long(kSignatureLength) || size > kMaxTuneBytes ||
      std::fseek(f.get(), 0, SEEK_SET) != 0)
    return false;
  bytes.resize(size_t(size));
  if (std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) return false;
  return std::memcmp(bytes.data(), kXmSignature, kSignatureLength) == 0;
}

int PlaybackRate() {
  SoundDevice* device = ActiveSoundDevice();
  return device && device->Available() ? device->Rate() : 48000;
}

// Takes the songs whose fade has ended out of the list; the caller releases them after
// letting go of the lock.
std::vector<std::unique_ptr<Song>> TakeFinishedFades() {
  std::vector<std::unique_ptr<Song>> done;
  auto& fading = State().Fading;
  for (auto& song : fading)
    if (song->FadeLeft <= 0) done.push_back(std::move(song));
  std::erase(fading, nullptr);
  return done;
}

// Adds frames of the song into the accumulator, with a falling gain while it fades.
void MixSong(Song& song, float* acc, int frames, int rate) {
  if (song.Rate != rate && !song.Start(rate)) {
    song.Playing = false;
    song.FadeLeft = 0;
    return;
  }
  const bool fading = song.FadeFrames > 0;
  for (int f = 0; f < frames;) {
    if (fading && song.FadeLeft <= 0) return;
    if (song.PendingAt >= song.Pending.size()) {
      song.RenderFrame();
      if (song.Pending.empty()) return;
    }
    const size_t available = (song.Pending.size() - song.PendingAt) / 2;
    int n = int(std::min<size_t>(available, size_t(frames - f)));
    if (fading) n = std::min(n, song.FadeLeft);
    const int16_t* src = song.Pending.data() + song.PendingAt;
    for (int i = 0; i < n; ++i) {
      float gain = kMusicGain;
      if (fading) gain *= float(song.FadeLeft - i) / float(song.FadeFrames);
      acc[2 * (f + i)] += float(src[2 * i]) * gain;
      acc[2 * (f + i) + 1] += float(src[2 * i + 1]) * gain;
    }
    if (fading) song.FadeLeft -= n;
    song.Sounded = true;
    song.PendingAt += size_t(2 * n);
    f += n;
  }
}

}  // namespace

SongHandle SongLoadFromFile(const char* path) {
  if (!path) return 0;
  {
    std::vector<std::unique_ptr<Song>> finished;
    {
      std::lock_guard lock(State().Lock);
      finished = TakeFinishedFades();
    }
  }
  // The file is read here and handed to libxmp from memory: given a path, libxmp unpacks
  // archives by starting helper programs found on PATH, and a tune file must never make the
  // game start a program. Only XM modules are tunes. Reading happens outside the lock, so
  // the mixer never waits for the disk.
  std::vector<uint8_t> bytes;
  if (!ReadXmFile(path, bytes)) return 0;
  auto song = std::make_unique<Song>();
  song->Context = xmp_create_context();
  if (!song->Context) return 0;
  if (xmp_load_module_from_memory(song->Context, bytes.data(), long(bytes.size())) != 0) return 0;
  song->Loaded = true;
  xmp_module_info info;
  xmp_get_module_info(song->Context, &info);
  if (info.mod && info.mod->rst > 0 && info.mod->rst < info.mod->len)
    song->RestartOrder = info.mod->rst;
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
  const int rate = PlaybackRate();
  SoundDevice* device = ActiveSoundDevice();
  const bool heard = device && device->Available();
  std::unique_ptr<Song> gone;
  std::vector<std::unique_ptr<Song>> finished;
  {
    std::lock_guard lock(State().Lock);
    finished = TakeFinishedFades();
    auto& loaded = State().Loaded;
    auto it = loaded.find(handle);
    if (it == loaded.end()) return;
    gone = std::move(it->second);
    loaded.erase(it);
    if (heard && gone->Playing && gone->Sounded) {
      // Sounds out over a few milliseconds in the mixer; the handle is gone already.
      gone->FadeFrames = gone->FadeLeft = std::max(1, rate * kFadeMs / 1000);
      State().Fading.push_back(std::move(gone));
    }
  }
  // Released outside the lock: the mixer no longer sees them.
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
  result.RestartOrder = song->RestartOrder;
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

void DropMusicFades() {
  std::vector<std::unique_ptr<Song>> dropped;
  std::lock_guard lock(State().Lock);
  dropped.swap(State().Fading);
}

void MixMusicInto(float* acc, int frames, int rate) {
  std::lock_guard lock(State().Lock);
  for (auto& [handle, song] : State().Loaded)
    if (song->Playing) MixSong(*song, acc, frames, rate);
  for (auto& song : State().Fading) MixSong(*song, acc, frames, rate);
}

}  // namespace platform
