// The platform's sound device: the pan and volume law, refusals, resampling and the
// mixing of buffers into the memory output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "platform/LittleEndian.h"
#include "platform/headless/MemorySoundDevice.h"

namespace {

using namespace platform;

// A RIFF WAVE image of 8-bit mono PCM.
std::vector<uint8_t> Wave(const std::vector<uint8_t>& samples, uint32_t rate, uint16_t bits = 8,
                          uint16_t channels = 1) {
  // Builds a 44-byte header and the samples. The RIFF size is 36 plus the data size: 100 samples
  // give 136. The format arguments may be changed to build images that get refused.
  std::vector<uint8_t> w;
  auto u32 = [&](uint32_t v) { le::Append32(w, v); };
  auto u16 = [&](uint16_t v) { le::Append16(w, v); };
  auto tag = [&](const char* t) {
    for (int k = 0; k < 4; ++k) w.push_back(uint8_t(t[k]));
  };
  tag("RIFF");
  u32(uint32_t(36 + samples.size()));
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(channels);
  u32(rate);
  // The byte rate is rate × channels × bits / 8; 8000 Hz mono 8-bit gives 8000.
  u32(rate * channels * bits / 8);
  u16(uint16_t(channels * bits / 8));
  u16(bits);
  tag("data");
  u32(uint32_t(samples.size()));
  w.insert(w.end(), samples.begin(), samples.end());
  return w;
}

// Unsigned 8-bit samples centred on 128. An amplitude of 100 spans 28 to 228, and 120 spans 8 to
// 248.
std::vector<uint8_t> Sine(size_t n, double cyclesPerSample, int amplitude = 100) {
  std::vector<uint8_t> s(n);
  for (size_t i = 0; i < n; ++i)
    s[i] = uint8_t(128 + std::lround(amplitude * std::sin(2 * M_PI * cyclesPerSample * double(i))));
  return s;
}

// The output is interleaved stereo, so channel 0 takes the even indices (left) and channel 1 the
// odd ones (right).
int PeakOf(const std::vector<int16_t>& out, int channel) {
  int peak = 0;
  for (size_t i = size_t(channel); i < out.size(); i += 2)
    peak = std::max(peak, std::abs(int(out[i])));
  return peak;
}

// Pan and volume are in hundredths of a decibel, with gain 10^(value/2000). A pan towards one side
// lowers the other side: -600 gives 0.501. A pan of -4000 with volume -800 gives a left of
// 10^(-0.4) = 0.398 and a right of 10^(-4.8/2) ≈ 0.0040. ±10000 gives silence.
TEST(SoundGain, FollowsTheDecibelLaw) {
  struct Case {
    int32_t pan, volume;
    double left, right;
  };
  const Case cases[] = {
      {0, 0, 1.0, 1.0},      {0, -2000, 0.1, 0.1},         {-600, 0, 1.0, 0.501},
      {600, 0, 0.501, 1.0},  {-4000, -800, 0.398, 0.0040}, {10000, 0, 0.0, 1.0},
      {0, -10000, 0.0, 0.0}, {-10000, -200, 0.794, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pan " << c.pan << " volume " << c.volume);
    const StereoGain g = GainFor(c.pan, c.volume);
    EXPECT_NEAR(g.Left, c.left, 0.002);
    EXPECT_NEAR(g.Right, c.right, 0.002);
  }
}

// Pan must lie in ±10000 and volume in -10000..0. A frequency of 99 Hz is refused, and so is
// position 101 in a 100-sample buffer. A refused call leaves the earlier value in place.
TEST(SoundBuffer, RefusesValuesOutOfRangeAndKeepsTheOldOnes) {
  auto device = OpenMemorySoundDevice();
  const auto image = Wave(Sine(100, 0.05), 8000);
  auto b = device->CreateBuffer(image.data(), image.size());
  ASSERT_TRUE(b);
  ASSERT_EQ(b->SetPan(-300), SOUND_OK);
  ASSERT_EQ(b->SetVolume(-700), SOUND_OK);
  EXPECT_EQ(b->SetPan(10001), SOUND_INVALIDPARAM);
  EXPECT_EQ(b->SetPan(-10001), SOUND_INVALIDPARAM);
  EXPECT_EQ(b->SetVolume(1), SOUND_INVALIDPARAM);
  EXPECT_EQ(b->SetVolume(-10001), SOUND_INVALIDPARAM);
  EXPECT_EQ(b->SetFrequency(99), SOUND_INVALIDPARAM);
  EXPECT_EQ(b->SetCurrentPosition(101), SOUND_INVALIDPARAM);
  int32_t pan = 0, volume = 0;
  uint32_t hz = 0;
  b->GetPan(pan);
  b->GetVolume(volume);
  b->GetFrequency(hz);
  EXPECT_EQ(pan, -300);
  EXPECT_EQ(volume, -700);
  EXPECT_EQ(hz, 8000u);
}

// A 16-bit image, a stereo image and a 50 Hz image are each refused as SOUND_BADFORMAT. A good
// image on the silent device gives SOUND_NODRIVER instead.
TEST(SoundDevice, AcceptsOnlyMono8BitPcm) {
  auto device = OpenMemorySoundDevice();
  const std::vector<uint8_t> samples(64, 128);
  HRESULT hr = SOUND_OK;
  for (const auto& image :
       {Wave(samples, 8000, 16), Wave(samples, 8000, 8, 2), Wave(samples, 50)}) {
    EXPECT_FALSE(device->CreateBuffer(image.data(), image.size(), &hr));
    EXPECT_EQ(hr, SOUND_BADFORMAT);
  }
  const auto good = Wave(samples, 8000);
  EXPECT_FALSE(OpenSilentSoundDevice()->CreateBuffer(good.data(), good.size(), &hr));
  EXPECT_EQ(hr, SOUND_NODRIVER);
}

// 800 samples at 8000 Hz last 4800 frames at 48 kHz, so the sound is still playing after 4700
// frames and has ended after 200 more. The duplicate shares the original's samples.
TEST(SoundDevice, PlaysAtTheBuffersOwnRateAndPansToOneSide) {
  auto device = OpenMemorySoundDevice(48000);
  const auto image = Wave(Sine(800, 440.0 / 8000), 8000);  // 0.1 s
  auto b = device->CreateBuffer(image.data(), image.size());
  auto copy = device->Duplicate(*b);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Data(), b->Data());
  copy->SetPan(-10000);
  copy->Play();
  const auto first = device->Mix(4700);  // just under 0.1 s
  uint32_t status = 0;
  copy->GetStatus(status);
  EXPECT_EQ(status, SOUND_STATUS_PLAYING);
  EXPECT_GT(PeakOf(first, 0), 8000);
  EXPECT_EQ(PeakOf(first, 1), 0);
  // The 440 Hz tone crosses zero about 2 * 440 times a second at any output rate.
  int crossings = 0;
  for (size_t i = 2; i < first.size(); i += 2) crossings += (first[i - 2] < 0) != (first[i] < 0);
  // 2 × 440 × 4700 / 48000 ≈ 86 crossings in the first mix.
  EXPECT_NEAR(crossings, 2 * 440 * 4700 / 48000, 3);
  device->Mix(200);
  copy->GetStatus(status);
  EXPECT_EQ(status, 0u);
}

// Each sample sits 122 above the centre. 480 frames at 48 kHz are 10 ms.
TEST(SoundDevice, CutSoundsFadeInsteadOfClicking) {
  auto device = OpenMemorySoundDevice(48000);
  const auto image = Wave(std::vector<uint8_t>(8000, 250), 8000);  // loud and constant
  auto b = device->CreateBuffer(image.data(), image.size());
  b->Play();
  const auto before = device->Mix(480);
  b->Stop();
  const auto after = device->Mix(480);
  ASSERT_GT(before.back(), 10000);
  // The step across the Stop, from the last frame before to the first frame after, is counted too.
  int largestStep = std::abs(after[0] - before.back());
  for (size_t i = 2; i < after.size(); i += 2)
    largestStep = std::max(largestStep, std::abs(after[i] - after[i - 2]));
  EXPECT_LT(largestStep, before.back() / 20);
  EXPECT_LT(std::abs(after[after.size() - 2]), before.back() / 100);  // gone within 10 ms
}

TEST(SoundDevice, LoopingBufferWrapsWithoutAGap) {
  auto device = OpenMemorySoundDevice(8000);
  // At an output rate equal to the buffer's rate, frame f must equal frame f - 80. The stride of
  // 37 visits different offsets, including the frames around each wrap.
  const auto image = Wave(Sine(80, 0.1), 8000);  // exactly 8 cycles
  auto b = device->CreateBuffer(image.data(), image.size());
  b->Play(SOUND_PLAY_LOOPING);
  const auto out = device->Mix(400);
  uint32_t status = 0;
  b->GetStatus(status);
  EXPECT_EQ(status, SOUND_STATUS_PLAYING | SOUND_STATUS_LOOPING);
  // At the buffer's own rate the output repeats the samples, across each wrap too.
  for (size_t f = 80; f < 400; f += 37) EXPECT_EQ(out[2 * f], out[2 * (f - 80)]) << f;
}

// A 2-sample buffer at 200 kHz is sampled at 8 kHz.
TEST(SoundDevice, ALoopShorterThanOneOutputStepStaysInsideItsSamples) {
  // Two samples at 200 kHz into an 8 kHz output: each output frame moves 25 samples on.
  auto device = OpenMemorySoundDevice(8000);
  const auto image = Wave({200, 200}, 200000);
  auto b = device->CreateBuffer(image.data(), image.size());
  ASSERT_TRUE(b);
  b->Play(SOUND_PLAY_LOOPING);
  const auto out = device->Mix(64);
  const int16_t level = out[0];
  EXPECT_GT(level, 5000);
  for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], level) << "frame " << i / 2;
  uint32_t at = 0;
  b->GetCurrentPosition(at);
  // The position stays inside the loop, so a step of 25 is wrapped fully and not just once.
  EXPECT_LT(at, 2u);
}

// Eight voices near full scale add up to far more than 16 bits can hold.
TEST(SoundDevice, ManyLoudSoundsAtOnceAreLimitedSoftlyInsteadOfClipped) {
  auto device = OpenMemorySoundDevice(8000);
  const auto image = Wave(Sine(800, 0.01, 120), 8000);  // 80 Hz, nearly full scale
  std::vector<std::shared_ptr<SoundBuffer>> voices;
  for (int i = 0; i < 8; ++i) {
    voices.push_back(device->CreateBuffer(image.data(), image.size()));
    voices.back()->Play();
  }
  const auto out = device->Mix(800);
  int railed = 0, peak = 0;
  for (int16_t v : out) {
    railed += v >= 32767 || v <= -32768;
    peak = std::max(peak, std::abs(int(v)));
  }
  EXPECT_EQ(railed, 0) << "samples flat against the rail";
  EXPECT_GT(peak, 30000) << "still loud";
  // The limiter keeps the wave's shape: a louder input is never a softer output.
  const auto in = Sine(800, 0.01, 120);
  std::vector<std::pair<int, int>> inOut;
  for (size_t f = 0; f < 800; ++f) inOut.push_back({in[f], out[2 * f]});
  std::sort(inOut.begin(), inOut.end());
  // Pairs are sorted by input sample, so the outputs must never fall as the inputs rise.
  for (size_t k = 1; k < inOut.size(); ++k) ASSERT_GE(inOut[k].second, inOut[k - 1].second) << k;
  // A single quiet sound passes untouched: its level is what the gain law gives.
  auto device2 = OpenMemorySoundDevice(8000);
  auto quiet = device2->CreateBuffer(image.data(), image.size());
  quiet->SetVolume(-600);
  quiet->Play();
  const auto plain = device2->Mix(200);
  // A single voice is scaled by the gain law × 256 × 0.55. At -600 that is about 70.6, so a sample
  // of 248 (120 above centre) gives about 8470, to within 1.
  const double gain = GainFor(0, -600).Left * 256.0 * 0.55;
  for (size_t f = 0; f < 200; ++f)
    ASSERT_NEAR(plain[2 * f], (int(Sine(800, 0.01, 120)[f]) - 128) * gain, 1.0) << f;
}

}  // namespace
