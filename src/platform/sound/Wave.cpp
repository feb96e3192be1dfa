// Reading RIFF WAVE images: the chunk walk and the format checks.
#include <algorithm>
#include <cstring>

#include "platform/LittleEndian.h"
#include "platform/sound/SoundDevice.h"

namespace platform {

// Returns the samples of the first "data" chunk that follows an accepted "fmt " chunk, and null in
// every other case.
std::shared_ptr<const PcmData> ParseWave(const uint8_t* data, size_t size) {
  if (!data || size < 12 || std::memcmp(data, "RIFF", 4) || std::memcmp(data + 8, "WAVE", 4))
    return nullptr;
  bool haveFormat = false;
  uint32_t rate = 0;
  size_t at = 12;
  while (at + 8 <= size) {
    const uint8_t* chunk = data + at;
    // A chunk at 12 with length 5 has its body at 20, and the walk goes on at 26 because of the
    // pad byte.
    const uint32_t length = le::Read32(chunk + 4);
    const size_t body = at + 8;
    // Clamped, so a length that claims more than the image holds is read only to the image's end.
    const size_t available = std::min<size_t>(length, size - body);
    if (!std::memcmp(chunk, "fmt ", 4)) {
      if (available < 16) return nullptr;
      const uint8_t* f = data + body;
      // Accepts only format tag 1, one channel and 8 bits per sample.
      if (le::Read16(f) != 1 || le::Read16(f + 2) != 1 || le::Read16(f + 14) != 8) return nullptr;
      rate = le::Read32(f + 4);
      if (rate < SOUND_FREQUENCY_MIN || rate > SOUND_FREQUENCY_MAX) return nullptr;
      haveFormat = true;
    } else if (!std::memcmp(chunk, "data", 4)) {
      // A data chunk seen before any format chunk rejects the image; it is not skipped.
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

}  // namespace platform
