// The SDL2 output of the sound device: SDL pulls 16-bit stereo frames from our mixer on
// its audio thread.
#include <SDL.h>
#include <alsa/asoundlib.h>

#include "platform/sound/SoundDevice.h"

namespace platform {

namespace {

// ALSA reports every configuration it tries on stderr; on a machine without a sound card
// that is a screenful of noise for a case the game handles by staying silent.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

class SdlSoundDevice : public SoundDevice {
 public:
  SdlSoundDevice() : SoundDevice(0) {
    snd_lib_error_set_handler(&QuietAlsaError);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlSoundDevice::Callback;
    want.userdata = this;
    // 44.1 kHz devices are taken as they are; format and channels are converted by SDL.
    id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id_ == 0 || have.freq <= 0) return;
    // The device starts paused, so the callback cannot run before the mixer exists.
    StartMixer(have.freq);
    SDL_PauseAudioDevice(id_, 0);
  }

  ~SdlSoundDevice() override {
    // Closing waits for a running callback, so the mixer is idle before it goes.
    if (id_) SDL_CloseAudioDevice(id_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

 private:
  static void Callback(void* self, Uint8* stream, int length) {
    static_cast<SdlSoundDevice*>(self)->Mix(reinterpret_cast<int16_t*>(stream), length / 4);
  }

  SDL_AudioDeviceID id_ = 0;
  bool subsystem_ = false;
};

}  // namespace

std::unique_ptr<SoundDevice> OpenSdlSoundDevice() {
  auto device = std::make_unique<SdlSoundDevice>();
  if (!device->Available()) return OpenSilentSoundDevice();
  return device;
}

}  // namespace platform
