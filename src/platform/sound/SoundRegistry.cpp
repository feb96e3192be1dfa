// The one active device, opened by the kind the platform chose.
#include "platform/Platform.h"
#include "platform/sound/MixerCore.h"

namespace platform {

namespace {

// Never destroyed: the device is closed by CloseActiveSoundDevice, never by a static
// destructor (which may run when a library ends the process from inside a call).
std::unique_ptr<SoundDevice>& Active() {
  static auto* active = new std::unique_ptr<SoundDevice>;
  return *active;
}

}  // namespace

SoundDevice& OpenActiveSoundDevice() {
  CloseActiveSoundDevice();
  auto device = OpenChosenSoundDevice();
  Active() = device ? std::move(device) : OpenSilentSoundDevice();
  return *Active();
}

SoundDevice* ActiveSoundDevice() { return Active().get(); }

void CloseActiveSoundDevice() {
  Active().reset();
  DropMusicFades();
}

}  // namespace platform
