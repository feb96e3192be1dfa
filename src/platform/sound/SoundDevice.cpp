// The device: buffers made from wave images, duplicates, loss and restore; and the silent
// device that makes none.
#include <cstring>

#include "platform/sound/MixerCore.h"

namespace platform {

// Rate 0 leaves core_ null, which is the silent device. A backend that learns its rate later
// passes 0 and calls StartMixer afterwards.
SoundDevice::SoundDevice(int rate) { StartMixer(rate); }

void SoundDevice::StartMixer(int rate) {
  if (rate > 0) core_ = std::make_shared<MixerCore>(rate);
}

SoundDevice::~SoundDevice() = default;

int SoundDevice::Rate() const { return core_ ? core_->Rate : 0; }

std::shared_ptr<SoundBuffer> SoundDevice::CreateBuffer(const uint8_t* wave, size_t size,
                                                       HRESULT* hr) {
  auto fail = [&](HRESULT code) {
    if (hr) *hr = code;
    return std::shared_ptr<SoundBuffer>();
  };
  // The parse and the voice come only after this check, so a deviceless call does no work.
  if (!core_) return fail(SOUND_NODRIVER);
  auto pcm = ParseWave(wave, size);
  if (!pcm) return fail(SOUND_BADFORMAT);
  auto voice = std::make_shared<Voice>();
  voice->Data = std::move(pcm);
  if (hr) *hr = SOUND_OK;
  // hr is set before the buffer is built; the buffer's constructor then adds the voice to the
  // mixer's list.
  return std::make_shared<SoundBuffer>(core_, std::move(voice));
}

std::shared_ptr<SoundBuffer> SoundDevice::Duplicate(const SoundBuffer& source, HRESULT* hr) {
  if (!core_) {
    if (hr) *hr = SOUND_NODRIVER;
    return nullptr;
  }
  auto voice = std::make_shared<Voice>();
  {
    std::lock_guard lock(core_->Lock);
    // The source is read under the lock so that its rate, pan, volume and gain form one consistent
    // set. The new voice keeps its defaults: stopped, not looping, at position 0.
    const Voice& from = source.VoiceState();
    if (from.Lost) {
      if (hr) *hr = SOUND_BUFFERLOST;
      return nullptr;
    }
    voice->Data = from.Data;
    voice->Frequency = from.Frequency;
    voice->Pan = from.Pan;
    voice->Volume = from.Volume;
    voice->Gain = from.Gain;
  }
  if (hr) *hr = SOUND_OK;
  // Built after the lock is released, because the SoundBuffer constructor takes the same
  // non-recursive mutex.
  return std::make_shared<SoundBuffer>(core_, std::move(voice));
}

HRESULT SoundDevice::Restore() {
  if (!core_) return SOUND_NODRIVER;
  std::lock_guard lock(core_->Lock);
  for (Voice* v : core_->Voices) v->Lost = false;
  ++core_->Restores;
  return SOUND_OK;
}

void SoundDevice::LoseBuffers() {
  if (!core_) return;
  std::lock_guard lock(core_->Lock);
  for (Voice* v : core_->Voices) {
    // Each voice is cut before it is marked lost, so every sounding voice adds its last frame to
    // the shared tail and fades out instead of clicking.
    core_->Cut(*v);
    v->Lost = true;
  }
}

uint32_t SoundDevice::RestoreCount() const {
  if (!core_) return 0;
  std::lock_guard lock(core_->Lock);
  return core_->Restores;
}

namespace {

// Passing 0 keeps core_ null. Available is false, Rate is 0, buffers fail with SOUND_NODRIVER, and
// Mix writes silence.
class SilentSoundDevice : public SoundDevice {
 public:
  SilentSoundDevice() : SoundDevice(0) {}
};

}  // namespace

std::unique_ptr<SoundDevice> OpenSilentSoundDevice() {
  return std::make_unique<SilentSoundDevice>();
}

}  // namespace platform
