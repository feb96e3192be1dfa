// Inside the sound device: the shared state of buffers and mixer. Only the sound files of
// the platform layer include this.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sound/SoundDevice.h"

namespace platform {

struct Voice {
  std::shared_ptr<const PcmData> Data;
  uint64_t Position = 0;   // 32.32 fixed point, in source samples
  uint32_t Frequency = 0;  // 0: the data's own rate
  int32_t Pan = 0, Volume = 0;
  StereoGain Gain;
  bool Playing = false, Looping = false, Lost = false;
  float LastLeft = 0.0f, LastRight = 0.0f;  // the last frame this voice added to the mix
};

struct MixerCore {
  explicit MixerCore(int rate);
  // Stops a voice; if it was sounding, its last output fades out over a few milliseconds
  // instead of dropping to zero (the click of a cut sound).
  void Cut(Voice& v);

  mutable std::mutex Lock;
  int Rate;
  float TailDecay;  // per frame
  float TailLeft = 0.0f, TailRight = 0.0f;
  std::vector<Voice*> Voices;
  uint32_t Restores = 0;
};

// Adds the playing songs of the module player into a stereo accumulator at the given rate.
// Called by the mixer with its lock held.
void MixMusicInto(float* acc, int frames, int rate);
// Drops the fade-outs of freed songs: the device that was playing them has closed.
void DropMusicFades();

}  // namespace platform
