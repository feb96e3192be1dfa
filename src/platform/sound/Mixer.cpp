// The mixer: voices resampled and added into a float accumulator, the fade of cut sounds,
// the music, and the conversion to 16-bit output.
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

// The soft limiter: the mix passes unchanged up to the knee; above it, it bends smoothly
// towards a ceiling just under full scale, so that many loud sounds at once are squeezed
// instead of cut flat against the rails (which sounds as hard distortion). The curve rises
// everywhere, with the slope 1 at the knee.
constexpr float kLimiterKnee = 24576.0f;     // -2.5 dBFS
constexpr float kLimiterCeiling = 32000.0f;  // -0.2 dBFS

float SoftLimit(float x) {
  const float a = std::fabs(x);
  if (a <= kLimiterKnee) return x;
  constexpr float room = kLimiterCeiling - kLimiterKnee;
  return std::copysign(kLimiterKnee + room * std::tanh((a - kLimiterKnee) / room), x);
}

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
      // A loop shorter than one output step goes round more than once per frame.
      pos %= end;
    }
    const uint64_t i = pos >> 32;
    const float a = float(int(s[i]) - 128);
    // Past the last sample the wave continues into silence (or into its start when it
    // loops), so the interpolation never jumps.
    const float b = i + 1 < n   ? float(int(s[i + 1]) - 128)
                    : v.Looping ? float(int(s[0]) - 128)
                                : 0.0f;
    const float t = float(uint32_t(pos)) * (1.0f / 4294967296.0f);
    last = a + (b - a) * t;
    acc[2 * f] += last * gl;
    acc[2 * f + 1] += last * gr;
    pos += step;
  }
  if (v.Looping && pos >= end) pos %= end;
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

// ---- MixerCore -------------------------------------------------------------------------

MixerCore::MixerCore(int rate) : Rate(rate), TailDecay(std::exp(-1.0f / (0.002f * float(rate)))) {}

void MixerCore::Cut(Voice& v) {
  if (v.Playing) {
    TailLeft += v.LastLeft;
    TailRight += v.LastRight;
  }
  v.Playing = v.Looping = false;
  v.LastLeft = v.LastRight = 0.0f;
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
      if (std::fabs(c.TailLeft) < 0.5f && std::fabs(c.TailRight) < 0.5f)
        c.TailLeft = c.TailRight = 0.0f;
    }
    MixMusicInto(acc, n, c.Rate);
    for (int i = 0; i < 2 * n; ++i)
      out[i] = int16_t(std::clamp(std::lrint(SoftLimit(acc[i])), -32768L, 32767L));
    out += 2 * n;
    frames -= n;
  }
}

std::vector<int16_t> SoundDevice::Mix(int frames) {
  std::vector<int16_t> out(size_t(frames) * 2);
  Mix(out.data(), frames);
  return out;
}

}  // namespace platform
