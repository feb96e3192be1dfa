// The headless sound device: the same mixer as the real one, mixing into memory only when a
// test calls Mix. Buffers, duplicates, loss and restore behave as on the real device.
#pragma once

#include <memory>

#include "platform/sound/SoundDevice.h"

namespace platform {

// A device that mixes at the given rate (48 kHz when rate is 0 or less).
std::unique_ptr<SoundDevice> OpenMemorySoundDevice(int rate = 48000);

}  // namespace platform
