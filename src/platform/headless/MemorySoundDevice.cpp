/*
 * Supplies a SoundDevice subclass that adds nothing to the base, replacing a rate of 0 or less by
 * 48000.
 */
#include "platform/headless/MemorySoundDevice.h"

namespace platform {

namespace {

class MemorySoundDevice : public SoundDevice {
 public:
  explicit MemorySoundDevice(int rate) : SoundDevice(rate) {}
};

}  // namespace

std::unique_ptr<SoundDevice> OpenMemorySoundDevice(int rate) {
  return std::make_unique<MemorySoundDevice>(rate > 0 ? rate : 48000);
}

}  // namespace platform
