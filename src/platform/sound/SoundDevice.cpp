#include "platform/sound/SoundDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sound/MixerCore.h"

namespace platform {

namespace {

// An 8-bit sample (-128..127 after centring) at full gain becomes this much of the 16-bit
// output. Below 256 so that a few loud effects and the music overlap without clipping.
constexpr float kEffectScale = 256.0f * 0.55f;
constexpr int kBlockFrames = 256;

uint32_t ReadLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t ReadLE16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

float DecibelGain(int32_t hundredths) {
  if (hundredths <= SOUND_VOLUME_MIN) return 0.0f;
  return std::pow(10.0f, float(hundredths) / 2000.0f);
}

// Adds one voice into the accumulator; returns false when the voice ended in this block.
void MixVoice(Voice& v, float* acc, int frames, int outRate) {
  const PcmData& pcm = *v.Data;
  const uint8_t* s = pcm.Samples.data();
  const uint64_t n = pcm.Samples.size();
  if (n == 0) {
    v.Playing = false;
    return;
  }
  const uint32_t rate = v.Frequency ? v.Frequency : pcm.Rate;
  const uint64_t step = (uint64_t(rate) << 32) / uint64_t(outRate);
  const uint64_t end = n << 32;
  const float gl = v.Gain.Left * kEffectScale, gr = v.Gain.Right * kEffectScale;
  uint64_t pos = v.Position;
  float last = 0.0f;
  int f = 0;
  for (; f < frames; ++f) {
    if (pos >= end) {
      if (!v.Looping) break;
      pos -= end;
    }
    const uint64_t i = pos >> 32;
    const float a = float(int(s[i]) - 128);
    // Past the last sample the wave continues into silence (or into its start when it
    // loops), so the interpolation never jumps.
    const float b = i + 1 < n ? float(int(s[i + 1]) - 128) : v.Looping ? float(int(s[0]) - 128) : 0.0f;
    const float t = float(uint32_t(pos)) * (1.0f / 4294967296.0f);
    last = a + (b - a) * t;
    acc[2 * f] += last * gl;
    acc[2 * f + 1] += last * gr;
    pos += step;
  }
  v.Position = pos;
  v.LastLeft = last * gl;
  v.LastRight = last * gr;
  if (f < frames) {
    v.Playing = false;
    v.Position = end;
    v.LastLeft = v.LastRight = 0.0f;
  }
}

}  // namespace

StereoGain GainFor(int32_t pan, int32_t volume) {
  const int32_t left = volume - std::max(pan, 0);
  const int32_t right = volume + std::min(pan, 0);
  return {DecibelGain(left), DecibelGain(right)};
}

std::shared_ptr<const PcmData> ParseWave(const uint8_t* data, size_t size) {
  if (!data || size < 12 || std::memcmp(data, "RIFF", 4) || std::memcmp(data + 8, "WAVE", 4))
    return nullptr;
  bool haveFormat = false;
  uint32_t rate = 0;
  size_t at = 12;
  while (at + 8 <= size) {
    const uint8_t* chunk = data + at;
    const uint32_t length = ReadLE32(chunk + 4);
    const size_t body = at + 8;
    const size_t available = std::min<size_t>(length, size - body);
    if (!std::memcmp(chunk, "fmt ", 4)) {
      if (available < 16) return nullptr;
      const uint8_t* f = data + body;
      if (ReadLE16(f) != 1 || ReadLE16(f + 2) != 1 || ReadLE16(f + 14) != 8) return nullptr;
      rate = ReadLE32(f + 4);
      if (rate < SOUND_FREQUENCY_MIN || rate > SOUND_FREQUENCY_MAX) return nullptr;
      haveFormat = true;
    } else if (!std::memcmp(chunk, "data", 4)) {
      if (!haveFormat) return nullptr;
      auto pcm = std::make_shared<PcmData>();
      pcm->Rate = rate;
      pcm->Samples.assign(data + body, data + body + available);
      return pcm;
    }
    // Chunks are padded to an even length.
    at = body + size_t(length) + (length & 1);
  }
  return nullptr;
}

// ---- MixerCore -------------------------------------------------------------------------

MixerCore::MixerCore(int rate)
    : Rate(rate), TailDecay(std::exp(-1.0f / (0.002f * float(rate)))) {}

void MixerCore::Cut(Voice& v) {
  if (v.Playing) {
    TailLeft += v.LastLeft;
    TailRight += v.LastRight;
  }
  v.Playing = v.Looping = false;
  v.LastLeft = v.LastRight = 0.0f;
}

// ---- SoundBuffer -----------------------------------------------------------------------

SoundBuffer::SoundBuffer(std::shared_ptr<MixerCore> core, std::shared_ptr<Voice> voice)
    : core_(std::move(core)), voice_(std::move(voice)) {
  std::lock_guard lock(core_->Lock);
  core_->Voices.push_back(voice_.get());
}

SoundBuffer::~SoundBuffer() {
  std::lock_guard lock(core_->Lock);
  core_->Cut(*voice_);
  std::erase(core_->Voices, voice_.get());
}

#define LOCK_LIVE_VOICE                                \
  std::lock_guard lock(core_->Lock);                   \
  if (voice_->Lost) return SOUND_BUFFERLOST

HRESULT SoundBuffer::GetStatus(uint32_t& status) const {
  LOCK_LIVE_VOICE;
  status = (voice_->Playing ? SOUND_STATUS_PLAYING : 0) |
           (voice_->Playing && voice_->Looping ? SOUND_STATUS_LOOPING : 0);
  return SOUND_OK;
}

HRESULT SoundBuffer::Play(uint32_t flags) {
  LOCK_LIVE_VOICE;
  Voice& v = *voice_;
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
  if (sample > v.Data->Samples.size()) return SOUND_INVALIDPARAM;
  if (v.Playing) {
    // A jump while sounding would click like a cut: fade the old sound out.
    core_->TailLeft += v.LastLeft;
    core_->TailRight += v.LastRight;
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
  voice_->Lost = false;
  return SOUND_OK;
}

const std::shared_ptr<const PcmData>& SoundBuffer::Data() const { return voice_->Data; }

// ---- SoundDevice -----------------------------------------------------------------------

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
  if (!core_) return fail(SOUND_NODRIVER);
  auto pcm = ParseWave(wave, size);
  if (!pcm) return fail(SOUND_BADFORMAT);
  auto voice = std::make_shared<Voice>();
  voice->Data = std::move(pcm);
  if (hr) *hr = SOUND_OK;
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
    core_->Cut(*v);
    v->Lost = true;
  }
}

uint32_t SoundDevice::RestoreCount() const {
  if (!core_) return 0;
  std::lock_guard lock(core_->Lock);
  return core_->Restores;
}

void SoundDevice::Mix(int16_t* out, int frames) {
  if (!core_) {
    std::memset(out, 0, size_t(frames) * 2 * sizeof(int16_t));
    return;
  }
  float acc[2 * kBlockFrames];
  std::lock_guard lock(core_->Lock);
  MixerCore& c = *core_;
  while (frames > 0) {
    const int n = std::min(frames, kBlockFrames);
    std::fill_n(acc, 2 * n, 0.0f);
    for (Voice* v : c.Voices)
      if (v->Playing && !v->Lost) MixVoice(*v, acc, n, c.Rate);
    if (c.TailLeft != 0.0f || c.TailRight != 0.0f) {
      for (int f = 0; f < n; ++f) {
        acc[2 * f] += c.TailLeft;
        acc[2 * f + 1] += c.TailRight;
        c.TailLeft *= c.TailDecay;
        c.TailRight *= c.TailDecay;
      }
      if (std::fabs(c.TailLeft) < 0.5f && std::fabs(c.TailRight) < 0.5f) c.TailLeft = c.TailRight = 0.0f;
    }
    MixMusicInto(acc, n, c.Rate);
    for (int i = 0; i < 2 * n; ++i)
      out[i] = int16_t(std::clamp(std::lrint(acc[i]), -32768L, 32767L));
    out += 2 * n;
    frames -= n;
  }
}

std::vector<int16_t> SoundDevice::Mix(int frames) {
  std::vector<int16_t> out(size_t(frames) * 2);
  Mix(out.data(), frames);
  return out;
}

// ---- Devices and the platform's choice -------------------------------------------------

namespace {

class PlainSoundDevice : public SoundDevice {
 public:
  explicit PlainSoundDevice(int rate) : SoundDevice(rate) {}
};

SoundDeviceFactory& Factory() {
  static SoundDeviceFactory factory = [] { return OpenMemorySoundDevice(); };
  return factory;
}

std::unique_ptr<SoundDevice>& Active() {
  static std::unique_ptr<SoundDevice> active;
  return active;
}

}  // namespace

std::unique_ptr<SoundDevice> OpenMemorySoundDevice(int rate) {
  return std::make_unique<PlainSoundDevice>(rate > 0 ? rate : 48000);
}

std::unique_ptr<SoundDevice> OpenSilentSoundDevice() {
  return std::make_unique<PlainSoundDevice>(0);
}

void SetSoundDeviceFactory(SoundDeviceFactory factory) { Factory() = std::move(factory); }
void UseSdlSound() { SetSoundDeviceFactory([] { return OpenSdlSoundDevice(); }); }
void UseMemorySound() { SetSoundDeviceFactory([] { return OpenMemorySoundDevice(); }); }

SoundDevice& OpenActiveSoundDevice() {
  Active().reset();
  auto device = Factory() ? Factory()() : nullptr;
  Active() = device ? std::move(device) : OpenSilentSoundDevice();
  return *Active();
}

SoundDevice* ActiveSoundDevice() { return Active().get(); }

void CloseActiveSoundDevice() { Active().reset(); }

}  // namespace platform
