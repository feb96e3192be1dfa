// The sound device: buffers of 8-bit unsigned mono PCM, each at its own rate, mixed by our
// own mixer into one stereo 16-bit stream together with the music (ModulePlayer.h).
//
// Pan and volume are in hundredths of a decibel. Volume is the attenuation of both
// channels, from -10000 (silent) to 0 (full); pan from -10000 to +10000 attenuates the
// right channel by |pan| when negative and the left channel by pan when positive. Values
// outside those ranges are refused with SOUND_INVALIDPARAM and leave the buffer unchanged.
//
// Three devices exist: the SDL2 one plays through the system, the memory one
// (headless/MemorySoundDevice.h) mixes only when asked (tests listen to it through Mix), and
// the silent one - what the SDL device becomes when there is no audio device - which refuses
// to create buffers, so that every later call of the program has nothing to act on.
//
// Every call is safe against the mixing thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Types.h"

namespace platform {

constexpr HRESULT SOUND_OK = 0;
constexpr HRESULT SOUND_BUFFERLOST = int32_t(0x88780096);
constexpr HRESULT SOUND_INVALIDPARAM = int32_t(0x80070057);
constexpr HRESULT SOUND_BADFORMAT = int32_t(0x88780064);
constexpr HRESULT SOUND_NODRIVER = int32_t(0x88780078);

// Status bits.
constexpr uint32_t SOUND_STATUS_PLAYING = 0x1;
constexpr uint32_t SOUND_STATUS_LOOPING = 0x4;
// Play flags.
constexpr uint32_t SOUND_PLAY_LOOPING = 0x1;

constexpr int32_t SOUND_VOLUME_MIN = -10000;
constexpr int32_t SOUND_VOLUME_MAX = 0;
constexpr int32_t SOUND_PAN_LEFT = -10000;
constexpr int32_t SOUND_PAN_RIGHT = 10000;
constexpr uint32_t SOUND_FREQUENCY_ORIGINAL = 0;
constexpr uint32_t SOUND_FREQUENCY_MIN = 100;
constexpr uint32_t SOUND_FREQUENCY_MAX = 200000;

// The linear gains of the two channels for a pan and volume (both already in range).
struct StereoGain {
  float Left = 1.0f, Right = 1.0f;
};
StereoGain GainFor(int32_t pan, int32_t volume);

// 8-bit unsigned mono samples and their rate, shared by a buffer and all its duplicates.
struct PcmData {
  std::vector<uint8_t> Samples;
  uint32_t Rate = 0;
};

// Reads a RIFF WAVE image of PCM, one channel, 8 bits a sample. Returns null when the
// image is not one.
std::shared_ptr<const PcmData> ParseWave(const uint8_t* data, size_t size);

struct MixerCore;
struct Voice;

// One playable buffer. Created by a device; duplicates share the sample data.
class SoundBuffer {
 public:
  SoundBuffer(std::shared_ptr<MixerCore> core, std::shared_ptr<Voice> voice);
  ~SoundBuffer();
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  HRESULT GetStatus(uint32_t& status) const;
  HRESULT Play(uint32_t flags = 0);
  HRESULT Stop();
  // Position in samples of the buffer's data.
  HRESULT SetCurrentPosition(uint32_t sample);
  HRESULT GetCurrentPosition(uint32_t& sample) const;
  // 0 means the data's own rate.
  HRESULT SetFrequency(uint32_t hz);
  HRESULT GetFrequency(uint32_t& hz) const;
  HRESULT SetPan(int32_t pan);
  HRESULT GetPan(int32_t& pan) const;
  HRESULT SetVolume(int32_t volume);
  HRESULT GetVolume(int32_t& volume) const;
  // A lost buffer refuses every call with SOUND_BUFFERLOST until it is restored.
  bool IsLost() const;
  HRESULT Restore();

  const std::shared_ptr<const PcmData>& Data() const;
  Voice& VoiceState() { return *voice_; }
  const Voice& VoiceState() const { return *voice_; }

 private:
  std::shared_ptr<MixerCore> core_;
  std::shared_ptr<Voice> voice_;
};

class SoundDevice {
 public:
  virtual ~SoundDevice();

  // True when buffers can be made; false for the silent device.
  bool Available() const { return core_ != nullptr; }
  // Output frames a second (0 for the silent device).
  int Rate() const;

  // A buffer holding the wave image's samples. Null (with the reason in hr) on the silent
  // device or for an image that is not 8-bit mono PCM.
  std::shared_ptr<SoundBuffer> CreateBuffer(const uint8_t* wave, size_t size,
                                            HRESULT* hr = nullptr);
  // A new buffer over the same sample data, with the source's rate, pan and volume,
  // stopped at position 0.
  std::shared_ptr<SoundBuffer> Duplicate(const SoundBuffer& source, HRESULT* hr = nullptr);
  // Restores every lost buffer of the device.
  HRESULT Restore();
  // Marks every buffer lost, as a device reset would. For tests of the restore path.
  void LoseBuffers();
  uint32_t RestoreCount() const;

  // Mixes the next frames (interleaved left, right) of every playing buffer and the music.
  // The SDL device calls it from its audio thread; on the memory device tests call it.
  void Mix(int16_t* out, int frames);
  std::vector<int16_t> Mix(int frames);

 protected:
  explicit SoundDevice(int rate);  // rate 0: the silent device
  // For a backend that learns its rate only after opening its output.
  void StartMixer(int rate);
  std::shared_ptr<MixerCore> core_;
};

// The SDL2 output (stereo, 48 or 44.1 kHz). Opens the SDL audio subsystem itself; when
// that or the device fails the result is the silent device.
std::unique_ptr<SoundDevice> OpenSdlSoundDevice();
// A device that makes no buffers: what the program gets when there is no sound hardware.
std::unique_ptr<SoundDevice> OpenSilentSoundDevice();

// Opens a device of the kind the platform chose (platform/Platform.h: the SDL device or
// the memory one) and makes it the active device (the one the music plays on). The
// previous active device is closed first. Throws std::logic_error when no platform has
// been chosen.
SoundDevice& OpenActiveSoundDevice();
// The active device, or null before the first open and after CloseActiveSoundDevice.
SoundDevice* ActiveSoundDevice();
void CloseActiveSoundDevice();

}  // namespace platform
