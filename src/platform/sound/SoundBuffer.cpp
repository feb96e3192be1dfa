// One playable buffer: its calls take the mixer's lock and refuse while the buffer is lost.
#include "platform/sound/MixerCore.h"

namespace platform {

// The buffer holds the core through a shared pointer, so the mixer state stays alive as long as
// any buffer made from it. The voice is added under the lock, so the audio thread never walks a
// half-changed Voices list.
SoundBuffer::SoundBuffer(std::shared_ptr<MixerCore> core, std::shared_ptr<Voice> voice)
    : core_(std::move(core)), voice_(std::move(voice)) {
  std::lock_guard lock(core_->Lock);
  core_->Voices.push_back(voice_.get());
}

// The voice is cut before it is erased: a sounding voice first hands its last frame to the mixer's
// tail to fade out, and only then does the mixer stop seeing the pointer.
SoundBuffer::~SoundBuffer() {
  std::lock_guard lock(core_->Lock);
  core_->Cut(*voice_);
  std::erase(core_->Voices, voice_.get());
}

// Must be the first statement of a method: it holds the lock until that method returns and leaves
// it early with SOUND_BUFFERLOST, before any check or change.
#define LOCK_LIVE_VOICE              \
  std::lock_guard lock(core_->Lock); \
  if (voice_->Lost) return SOUND_BUFFERLOST

HRESULT SoundBuffer::GetStatus(uint32_t& status) const {
  LOCK_LIVE_VOICE;
  // Looping is reported only while the voice plays.
  status = (voice_->Playing ? SOUND_STATUS_PLAYING : 0) |
           (voice_->Playing && voice_->Looping ? SOUND_STATUS_LOOPING : 0);
  return SOUND_OK;
}

HRESULT SoundBuffer::Play(uint32_t flags) {
  LOCK_LIVE_VOICE;
  Voice& v = *voice_;
  // A voice that ran to its end starts again from 0, and one stopped midway resumes where it
  // stopped. With 1000 samples, a Position of 1000 << 32 becomes 0.
  if (v.Position >= uint64_t(v.Data->Samples.size()) << 32) v.Position = 0;
  v.Looping = (flags & SOUND_PLAY_LOOPING) != 0;
  v.Playing = true;
  return SOUND_OK;
}

HRESULT SoundBuffer::Stop() {
  LOCK_LIVE_VOICE;
  core_->Cut(*voice_);
  return SOUND_OK;
}

HRESULT SoundBuffer::SetCurrentPosition(uint32_t sample) {
  LOCK_LIVE_VOICE;
  Voice& v = *voice_;
  // A sample equal to the size is accepted: it puts the voice at its end, so the next Play starts
  // from 0.
  if (sample > v.Data->Samples.size()) return SOUND_INVALIDPARAM;
  if (v.Playing) {
    // A jump while sounding would click like a cut: fade the old sound out.
    core_->TailLeft += v.LastLeft;
    core_->TailRight += v.LastRight;
    // The last frame is cleared so that a later Cut does not add it to the tail a second time.
    v.LastLeft = v.LastRight = 0.0f;
  }
  v.Position = uint64_t(sample) << 32;
  return SOUND_OK;
}

HRESULT SoundBuffer::GetCurrentPosition(uint32_t& sample) const {
  LOCK_LIVE_VOICE;
  sample = uint32_t(voice_->Position >> 32);
  return SOUND_OK;
}

HRESULT SoundBuffer::SetFrequency(uint32_t hz) {
  LOCK_LIVE_VOICE;
  if (hz != SOUND_FREQUENCY_ORIGINAL && (hz < SOUND_FREQUENCY_MIN || hz > SOUND_FREQUENCY_MAX))
    return SOUND_INVALIDPARAM;
  voice_->Frequency = hz;
  return SOUND_OK;
}

HRESULT SoundBuffer::GetFrequency(uint32_t& hz) const {
  LOCK_LIVE_VOICE;
  hz = voice_->Frequency ? voice_->Frequency : voice_->Data->Rate;
  return SOUND_OK;
}

HRESULT SoundBuffer::SetPan(int32_t pan) {
  LOCK_LIVE_VOICE;
  if (pan < SOUND_PAN_LEFT || pan > SOUND_PAN_RIGHT) return SOUND_INVALIDPARAM;
  voice_->Pan = pan;
  // Both gains are recomputed from pan and volume together. Pan 300 with volume -500 gives left
  // -800, about 0.398, and right -500, about 0.562.
  voice_->Gain = GainFor(pan, voice_->Volume);
  return SOUND_OK;
}

HRESULT SoundBuffer::GetPan(int32_t& pan) const {
  LOCK_LIVE_VOICE;
  pan = voice_->Pan;
  return SOUND_OK;
}

HRESULT SoundBuffer::SetVolume(int32_t volume) {
  LOCK_LIVE_VOICE;
  if (volume < SOUND_VOLUME_MIN || volume > SOUND_VOLUME_MAX) return SOUND_INVALIDPARAM;
  voice_->Volume = volume;
  voice_->Gain = GainFor(voice_->Pan, volume);
  return SOUND_OK;
}

HRESULT SoundBuffer::GetVolume(int32_t& volume) const {
  LOCK_LIVE_VOICE;
  volume = voice_->Volume;
  return SOUND_OK;
}

#undef LOCK_LIVE_VOICE

bool SoundBuffer::IsLost() const {
  std::lock_guard lock(core_->Lock);
  return voice_->Lost;
}

HRESULT SoundBuffer::Restore() {
  std::lock_guard lock(core_->Lock);
  // Only the Lost flag changes here. Position and playing state stay as they were, and the
  // device's restore count is not raised.
  voice_->Lost = false;
  return SOUND_OK;
}

const std::shared_ptr<const PcmData>& SoundBuffer::Data() const { return voice_->Data; }

}  // namespace platform
