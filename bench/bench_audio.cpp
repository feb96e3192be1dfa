// The cost of the sound output: one second of 48 kHz stereo mixed in the audio callback's
// 1024-frame slices, with 16 effect copies sounding at once (spread over the stereo field)
// and the game tune playing. The figure to watch is the time per iteration against one
// second: the time of one iteration in milliseconds, divided by 10, is the share of one
// core in percent. BM_MixVoices gives the cost of each sounding effect copy: its BigO line
// is the time one more voice adds to a second of output.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "audio/WaveData.h"
#include "platform/headless/MemorySoundDevice.h"
#include "platform/sound/ModulePlayer.h"

namespace {

// The run folder, beside this program's folder in the build tree.
std::string TunePath(const char* name) {
  char self[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dir = n > 0 ? std::string(self, size_t(n)) : std::string("./x");
  dir.erase(dir.rfind('/'));
  return dir + "/../game/sound/" + name;
}

void MixOneSecond(benchmark::State& state, bool withTune, int effects) {
  constexpr int kRate = 48000, kSlice = 1024;
  auto device = platform::OpenMemorySoundDevice(kRate);
  std::vector<std::shared_ptr<platform::SoundBuffer>> buffers;
  for (int i = 0; i < effects; ++i) {
    // Long effects (explosion, losing jingle, rotor, fanfare), looping so that all of
    // them sound through the whole second.
    const int kinds[] = {6, 2, 7, 1};
    const WaveImage wave = GetWaveImage(kinds[i % 4]);
    auto b = device->CreateBuffer(wave.Data, wave.Size);
    b->SetPan((i * 1250) % 8000 - 4000);
    b->SetVolume(-200 - 40 * i);
    b->Play(platform::SOUND_PLAY_LOOPING);
    buffers.push_back(std::move(b));
  }
  platform::SongHandle song = 0;
  if (withTune) {
    song = platform::SongLoadFromFile(TunePath("1.xm").c_str());
    if (!song) {
      state.SkipWithError("sound/1.xm not found; build the assets first");
      return;
    }
    // The module player mixes into whichever device asks; here, this one.
    platform::SongPlay(song);
  }
  std::vector<int16_t> out(size_t(kSlice) * 2);
  for (auto _ : state) {
    for (int done = 0; done < kRate; done += kSlice) {
      device->Mix(out.data(), std::min(kSlice, kRate - done));
      benchmark::DoNotOptimize(out.data());
    }
  }
  if (song) platform::SongFree(song);
}

void BM_Mix16EffectsAndTune(benchmark::State& state) { MixOneSecond(state, true, 16); }
void BM_Mix16Effects(benchmark::State& state) { MixOneSecond(state, false, 16); }
void BM_MixTuneOnly(benchmark::State& state) { MixOneSecond(state, true, 0); }

// 1 to 64 effect copies, no tune: the slope is the cost of one voice.
void BM_MixVoices(benchmark::State& state) {
  MixOneSecond(state, false, int(state.range(0)));
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_Mix16EffectsAndTune)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixVoices)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mix16Effects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixTuneOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
