// The sound device's reading of a wave image, on any bytes: the image is refused, or it
// becomes a buffer whose samples lie inside the image and whose rate is in range, and
// which plays (at its own rate and at the extremes) and mixes without fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzCheck.h"
#include "platform/headless/MemorySoundDevice.h"
#include "platform/sound/SoundDevice.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto pcm = ParseWave(data, size);
  if (pcm) {
    FUZZ_CHECK(pcm->Rate >= SOUND_FREQUENCY_MIN && pcm->Rate <= SOUND_FREQUENCY_MAX);
    FUZZ_CHECK(pcm->Samples.size() + 12 <= size);
  }

  static std::unique_ptr<SoundDevice> device = OpenMemorySoundDevice(48000);
  HRESULT hr = SOUND_OK;
  const auto buffer = device->CreateBuffer(data, size, &hr);
  FUZZ_CHECK((buffer != nullptr) == (pcm != nullptr));
  if (!buffer) {
    FUZZ_CHECK(hr == SOUND_BADFORMAT);
    return 0;
  }
  FUZZ_CHECK(hr == SOUND_OK);
  // A few output blocks at the wave's own rate, then looping at the lowest and highest.
  std::vector<int16_t> out(2 * 256);
  FUZZ_CHECK(buffer->Play() == SOUND_OK);
  device->Mix(out.data(), 256);
  FUZZ_CHECK(buffer->SetFrequency(SOUND_FREQUENCY_MIN) == SOUND_OK);
  FUZZ_CHECK(buffer->Play(SOUND_PLAY_LOOPING) == SOUND_OK);
  device->Mix(out.data(), 256);
  FUZZ_CHECK(buffer->SetFrequency(SOUND_FREQUENCY_MAX) == SOUND_OK);
  device->Mix(out.data(), 256);
  FUZZ_CHECK(buffer->Stop() == SOUND_OK);
  return 0;
}
